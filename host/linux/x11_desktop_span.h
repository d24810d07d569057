#pragma once

#include <QRect>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

namespace pictavo {

// Full screen on X11 covers one monitor. To freeze a desktop of several monitors the overlay must
// cover them all: window managers that know _NET_WM_FULLSCREEN_MONITORS (xfwm4, KWin, Mutter, i3)
// span a full-screen window over the monitors it names; others (openbox) leave a frameless window
// where it is put, so there the overlay is placed over the whole desktop without full screen.
class X11DesktopSpan {
public:
    // The monitors (their index in the server's list) whose edges a spanning window takes.
    struct Edges {
        std::uint32_t top = 0;
        std::uint32_t bottom = 0;
        std::uint32_t left = 0;
        std::uint32_t right = 0;
        friend bool operator==(const Edges&, const Edges&) = default;
    };

    // The monitors at the desktop's outer edges; none for no monitors.
    static std::optional<Edges> edgesOf(const std::vector<QRect>& monitors);

    // True when `window` will be spanned over every monitor once it is full screen: the window
    // manager supports it and has been asked (as a property before the window is mapped, as a
    // message once it is). False with one monitor, off X11, or when the window manager cannot.
    static bool request(QWidget& window);
};

}  // namespace pictavo
