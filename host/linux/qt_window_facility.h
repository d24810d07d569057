#pragma once

#include <QColor>
#include <QMargins>
#include <QObject>
#include <QWidget>
#include <optional>

#include <cstdint>
#include <functional>

#include "core/platform/window_facility.h"

namespace pictavo {

// The program's window facility on a Qt top-level widget (the host's main window), with the
// X11 parts done on Qt's own xcb connection. Off X11 (offscreen, Wayland) everything but the
// task-bar state works through Qt alone.
//
// - Title-bar style and always-on-top change the window flags in place (the widget's flags and
//   its native window's), not through QWidget::setWindowFlags, which would unmap and map a
//   shown window again: the window stays shown, keeps the focus and does not flicker. The
//   window manager follows the new Motif decoration hints and _NET_WM_STATE_ABOVE live.
//   hidden → frameless; normal → the title bar the window had at the start, or a title bar
//   without buttons when the buttons are to be hidden.
// - Skip-taskbar is the EWMH state _NET_WM_STATE_SKIP_TASKBAR with _NET_WM_STATE_SKIP_PAGER:
//   a _NET_WM_STATE client message to the root window while the window is shown, the property
//   itself while it is not. Window managers drop the property when a window is hidden, so it
//   is written again each time the window is about to be mapped, and asked for once more by
//   message right after.
// - Centre: the frame (title bar and borders included) is centred in the available area of
//   the screen under the pointer, else the primary screen. The frame of a hidden window is
//   estimated from the last frame the window manager gave it.
// - Background colour: the palette's window colour, which Qt copies into the window's backing
//   store alpha and all. For a transparent colour to show through, the window needs an alpha
//   channel, which X11 fixes when the native window is made: the facility asks for one
//   (Qt::WA_TranslucentBackground, with the background still painted) when it is constructed
//   before the window was first shown, which is how to use it. Without a compositing manager
//   the transparent parts show black.
// - Close: with prevent-close on, a close request (the title bar's button, QWidget::close)
//   is refused and the close handler runs; with it off the window closes, which only hides
//   it: closing never quits the program (Qt::WA_QuitOnClose is switched off).
class QtWindowFacility final : public QObject, public WindowFacility {
public:
    explicit QtWindowFacility(QWidget& window);
    ~QtWindowFacility() override;

    Task<void> ensureInitialized() override;
    Task<void> waitUntilReadyToShow(WindowOptions options,
                                    std::function<Task<void>()> ready) override;
    Task<void> show() override;
    Task<void> hide() override;
    Task<void> focus() override;
    // True until the X server has taken the window (and its frame) off the screen: the toolkit
    // calls a window hidden as soon as it asks for that, while a grab could still catch it.
    Task<bool> isVisible() override;
    Task<void> setSize(WindowSize size) override;
    Task<void> center() override;
    Task<void> setSkipTaskbar(bool skip) override;
    Task<void> setTitleBarStyle(TitleBarStyle style, bool windowButtonVisible) override;
    Task<void> setBackgroundColor(std::uint32_t argb) override;
    Task<void> setAlwaysOnTop(bool onTop) override;
    Task<void> setPreventClose(bool prevent) override;
    void setCloseHandler(std::function<void()> onClose) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyFlags(Qt::WindowFlags flags);
    // The _NET_WM_STATE property of the unmapped window, with or without the skip states.
    void writeSkipTaskbarProperty();
    // Asks the window manager to change the skip states of the mapped window.
    void sendSkipTaskbarMessage();
    QSize frameSizeEstimate();
    // Whether the X server still shows the window or the frame a window manager put it in.
    bool shownOnServer() const;

    QWidget& window_;
    // The title-bar hints the window had when the facility took it over.
    Qt::WindowFlags normalTitleBar_;
    bool skipTaskbarKnown_ = false;
    bool skipTaskbar_ = false;
    bool preventClose_ = false;
    std::function<void()> onClose_;
    // Painted under everything, replacing what the toolkit painted from the palette: an
    // application style sheet re-polishes the window when its flags change and hands it the
    // application's palette again, which would make a see-through window opaque.
    std::optional<QColor> background_;
    // The window manager's frame around the window with a title bar, as last seen.
    QMargins frameMargins_;
};

}  // namespace pictavo
