#pragma once

#include <string>
#include <vector>

#include "core/async/alive_guard.h"
#include "core/async/task.h"

namespace pictavo {

class AppController;

// The global capture shortcut: registers the one the settings in memory ask for, shows it in the
// tray's menu and, when another program holds it, says so in the "Shortcut unavailable" dialog.
class ShortcutRegistration {
public:
    // `app` owns the registration and outlives it.
    explicit ShortcutRegistration(AppController& app) : app_(app) {}
    ShortcutRegistration(const ShortcutRegistration&) = delete;
    ShortcutRegistration& operator=(const ShortcutRegistration&) = delete;

    // Drops every shortcut, then registers the capture shortcut of the current settings (none
    // when they have none); true unless it is taken.
    Task<bool> registerHotKey();
    // The dialog needs a window to stand on: a hidden one opens on the home view first. Choosing
    // "Change shortcut" opens the settings.
    Task<void> warnHotKeyUnavailable();

    // The result of the last registration, which the home screen shows.
    bool registered() const { return registered_; }
    // The labels of the shortcuts that could not be registered.
    const std::vector<std::string>& unavailable() const { return unavailable_; }

private:
    AppController& app_;
    bool registered_ = true;
    std::vector<std::string> unavailable_;
    AliveGuard alive_;
};

}  // namespace pictavo
