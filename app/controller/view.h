#pragma once

#include <cstddef>
#include <optional>

#include "core/platform/window_facility.h"

namespace pictavo {

// What fills the program's one window. The order is part of the contract (a view's index).
enum class View { home, settings, preferences, capture, overlay, recording, about, help, profile };
inline constexpr std::size_t kViewCount = static_cast<std::size_t>(View::profile) + 1;

// The window size a view is opened at; none for the views that cover the screen instead.
constexpr std::optional<WindowSize> windowSizeFor(View view) {
    switch (view) {
        case View::settings:
            return WindowSize{720, 640};
        case View::preferences:
            return WindowSize{460, 250};
        case View::capture:
        case View::overlay:
        case View::recording:
            return std::nullopt;
        case View::home:
        case View::about:
        case View::help:
        case View::profile:
            return WindowSize{480, 460};
    }
    return std::nullopt;
}

// The room the shortcut recorder dialog needs, with a two-line message under its prompt.
inline constexpr WindowSize kHotKeyRecorderRoom{460, 380};

// The size a window of `usual` size takes while the shortcut recorder is open over it; none
// when it holds the dialog as it is.
constexpr std::optional<WindowSize> roomForHotKeyRecorder(WindowSize usual) {
    if (usual.width >= kHotKeyRecorderRoom.width && usual.height >= kHotKeyRecorderRoom.height) {
        return std::nullopt;
    }
    return WindowSize{
        usual.width > kHotKeyRecorderRoom.width ? usual.width : kHotKeyRecorderRoom.width,
        usual.height > kHotKeyRecorderRoom.height ? usual.height : kHotKeyRecorderRoom.height};
}

}  // namespace pictavo
