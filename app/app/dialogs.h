#pragma once

#include <optional>
#include <string>

#include "core/async/task.h"

namespace pictavo {

// The modal dialogs the home controller raises, so that flows can be tested without a person
// to answer them.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // "Shortcut unavailable" with the given body: true for "Change shortcut", false for
    // "Later", none when closed any other way.
    virtual Task<std::optional<bool>> shortcutUnavailable(std::string body) = 0;
    // The notice that signing in is not there yet; completes when it is closed.
    virtual Task<void> signInComingSoon() = 0;
};

}  // namespace pictavo
