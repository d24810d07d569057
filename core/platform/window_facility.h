#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "core/async/task.h"

namespace pictavo {

enum class TitleBarStyle { normal, hidden };

struct WindowSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const WindowSize&, const WindowSize&) = default;
};

// What the window is set to before it is first shown, applied in this order: title-bar style,
// leaving full-screen/maximised/minimised state, size, centre, skip-taskbar, title.
struct WindowOptions {
    TitleBarStyle titleBarStyle = TitleBarStyle::normal;
    bool windowButtonVisible = true;
    WindowSize size;
    bool center = true;
    bool skipTaskbar = true;
    std::string title;
};

// The program's one window, as the application drives it.
class WindowFacility {
public:
    virtual ~WindowFacility() = default;

    virtual Task<void> ensureInitialized() = 0;
    // Applies the options, then runs `ready` (which may be empty).
    virtual Task<void> waitUntilReadyToShow(WindowOptions options,
                                            std::function<Task<void>()> ready) = 0;
    // Shows and activates the window, restoring it first when minimised.
    virtual Task<void> show() = 0;
    virtual Task<void> hide() = 0;
    virtual Task<void> focus() = 0;
    virtual Task<bool> isVisible() = 0;
    virtual Task<void> setSize(WindowSize size) = 0;
    // Centres the window on the display under the pointer, or the primary display.
    virtual Task<void> center() = 0;
    // Whether the window is left out of the task bar and the task switcher.
    virtual Task<void> setSkipTaskbar(bool skip) = 0;
    virtual Task<void> setTitleBarStyle(TitleBarStyle style, bool windowButtonVisible) = 0;
    // 0xAARRGGBB; a transparent colour makes the window see-through where nothing is painted.
    virtual Task<void> setBackgroundColor(std::uint32_t argb) = 0;
    virtual Task<void> setAlwaysOnTop(bool onTop) = 0;
    // With prevent-close on, the close button does not close but calls the close handler.
    virtual Task<void> setPreventClose(bool prevent) = 0;
    virtual void setCloseHandler(std::function<void()> onClose) = 0;
};

}  // namespace pictavo
