#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/models/recording_settings.h"
#include "core/async/alive_guard.h"
#include "core/async/task.h"

namespace pictavo {

class AppController;

// The global shortcuts: registers the capture shortcut the settings in memory ask for and shows
// it in the tray's menu, and, with a recorder, the quick overlay, record and pause shortcuts.
// When another program holds any of them, the "Shortcut unavailable" dialog names it.
class ShortcutRegistration {
public:
    // `app` owns the registration and outlives it.
    explicit ShortcutRegistration(AppController& app) : app_(app) {}
    ShortcutRegistration(const ShortcutRegistration&) = delete;
    ShortcutRegistration& operator=(const ShortcutRegistration&) = delete;

    // Drops every shortcut, then registers those of the current settings; true unless one is
    // taken.
    Task<bool> registerHotKey();
    // The dialog needs a window to stand on: a hidden one opens on the home view first. Choosing
    // "Change shortcut" opens the settings.
    Task<void> warnHotKeyUnavailable();

    // Whether the capture shortcut was registered last time, which the home screen shows.
    bool registered() const { return registered_; }
    // The labels of the shortcuts that could not be registered.
    const std::vector<std::string>& unavailable() const { return failures_.all; }

private:
    struct RecordingShortcut {
        HotKeyBinding binding;
        std::function<void()> onPress;
    };
    // The recording shortcuts that are set, in a fixed order.
    std::vector<RecordingShortcut> recordingShortcuts(const RecordingSettings& settings) const;

    // The labels of the shortcuts that failed: all of them in order, and split by why.
    struct Failures {
        std::vector<std::string> all;
        std::vector<std::string> taken;
        std::vector<std::string> missing;
    };

    AppController& app_;
    bool registered_ = true;
    Failures failures_;
    AliveGuard alive_;
};

}  // namespace pictavo
