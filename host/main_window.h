#pragma once

#include <QKeySequence>
#include <QMenu>
#include <QRect>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

namespace pictavo {

// The program's one window. Besides what the window facility does with it, it has an overlay
// mode (borderless, above everything, covering the primary screen) for captures, and keeps the
// capture shortcut to show in the tray menu.
class MainWindow : public QWidget {
    Q_OBJECT

public:
    MainWindow();

    bool overlayMode() const { return overlayMode_; }
    // A repeated request for the current mode changes nothing. A hidden window stays hidden:
    // it only takes the overlay's flags and geometry, ready for the next show.
    void setOverlayMode(bool on);

    const std::optional<QKeySequence>& trayShortcut() const { return trayShortcut_; }
    void setTrayShortcut(const std::string& key, const std::vector<std::string>& modifiers);
    // Puts the shortcut on the menu's first "Take screenshot" item; other menus are untouched.
    void applyTrayShortcut(QMenu& menu) const;

    // The menu's character for a key equivalent: "s", "\r", the function-key characters
    // U+F704.. for "@f1".. and U+F700.. for the named keys; none when it names nothing.
    static std::optional<std::u16string> keyEquivalent(const std::string& key);
    // The same as a Qt key with these modifier names; none when there is no key.
    static std::optional<QKeySequence> keySequence(const std::string& key,
                                                   const std::vector<std::string>& modifiers);

private:
    void enterOverlay();
    void leaveOverlay();

    bool overlayMode_ = false;
    std::optional<Qt::WindowFlags> savedFlags_;
    std::optional<QRect> savedGeometry_;
    std::optional<QKeySequence> trayShortcut_;
};

}  // namespace pictavo
