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

}  // namespace pictavo
