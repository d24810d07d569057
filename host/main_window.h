#pragma once

#include <QKeySequence>
#include <QRect>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

namespace pictavo {

// The program's one window. Besides what the window facility does with it, it has an overlay
// mode (borderless, above everything, covering every monitor) for captures, and keeps the
// capture shortcut to show in the tray menu.
class MainWindow : public QWidget {
    Q_OBJECT

public:
    MainWindow();

    bool overlayMode() const { return overlayMode_; }
    // A repeated request for the current mode changes nothing. A hidden window stays hidden:
    // it only takes the overlay's flags and geometry, ready for the next show.
    void setOverlayMode(bool on);

    // While hidden, gives back the native window and the pixels kept behind it; the next show
    // makes them anew. A shown window stays as it is.
    void releaseHiddenWindow();

    const std::optional<QKeySequence>& trayShortcut() const { return trayShortcut_; }
    void setTrayShortcut(const std::string& key, const std::vector<std::string>& modifiers);

    // The App's key description as a Qt key sequence: the character the key types ("s", "\r",
    // "ö") or "@" and its name ("@f1".."@f35", "@left", "@pagedown", "@fwddelete"), with these
    // modifier names; none when it names no key.
    static std::optional<QKeySequence> keySequence(const std::string& key,
                                                   const std::vector<std::string>& modifiers);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void enterOverlay();
    void leaveOverlay();
    // The overlay's place: the bounding box of every monitor.
    void coverDesktop();
    // Shows the window again after its native window changed, above the others and active.
    void showOnTop();
    void followScreens();
    bool wantsAlphaChannel() const;
    void matchAlphaChannel();

    bool overlayMode_ = false;
    // The overlay covers several monitors as one full-screen window.
    bool spanning_ = false;
    std::optional<Qt::WindowFlags> savedFlags_;
    std::optional<QRect> savedGeometry_;
    // Whether the window had an alpha channel before overlay mode took it away.
    bool normalAlpha_ = false;
    std::optional<QKeySequence> trayShortcut_;
    QMetaObject::Connection watchedScreen_;
};

}  // namespace pictavo
