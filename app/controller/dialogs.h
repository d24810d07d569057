#pragma once

#include <optional>
#include <string>

#include "app/models/recorded_hotkey.h"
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
    // "Record a shortcut": the combination the user pressed, or none when they gave up.
    virtual Task<std::optional<RecordedHotKey>> recordHotKey() = 0;
    // "Your name", starting from `current`: the trimmed name, or none when cancelled.
    virtual Task<std::optional<std::string>> askName(std::string current) = 0;
    // "Couldn't record" with the reason; completes when it is closed.
    virtual Task<void> recordingFailed(std::string message) = 0;
    // "Add text" over a running recording: the text typed, or none when cancelled.
    virtual Task<std::optional<std::string>> askAnnotationText() = 0;
    // Closes every open dialog as its cancel would, so that a capture is not hidden behind one;
    // each waiting caller gets its cancelled answer.
    virtual void dismissAll() = 0;
};

}  // namespace pictavo
