/*
 * Registers the configured capture shortcut and tells the user when that fails. Registration
 * leaves the labels it could not get in unavailableHotKeys_, and the warning builds its dialog
 * text from them, so it belongs after a registration.
 */
#include "app/controller/app_controller.h"
#include "app/controller/hotkey_unavailable_message.h"
#include "app/models/hotkey_preset.h"
#include "app/services/key_labels.h"

namespace pictavo {

Task<bool> AppController::registerHotKey() {
    GlobalShortcutFacility& shortcuts = deps_.facilities.shortcuts;
    // Released first, so that a changed or cleared shortcut does not stay active beside the new
    // one.
    co_await shortcuts.unregisterAll();
    std::vector<std::string> failed;
    const std::optional<HotKey> hot = resolveHotKey(settings_);
    if (hot) {
        const bool registered =
            co_await shortcuts.registerHotKey(*hot, [this] { captureRegion(); });
        if (!registered) {
            failed.push_back(formatHotKey(hot->key, hot->modifiers));
        }
    }
    co_await deps_.trayService.setShortcutHint(hot);
    // With no shortcut configured there is nothing to fail, so this is true.
    const bool ok = failed.empty();
    unavailableHotKeys_ = std::move(failed);
    if (mounted_) {
        hotKeyRegistered_ = ok;
        update();
    }
    co_return ok;
}

Task<void> AppController::warnHotKeyUnavailable() {
    if (!windowVisible_) {
        // The dialog needs a window to stand on.
        co_await openWindow(View::home);
    }
    if (!mounted_) {
        co_return;
    }
    const std::optional<bool> change =
        co_await deps_.dialogs.shortcutUnavailable(hotKeyUnavailableMessage(unavailableHotKeys_));
    // "Later" (false) and a dialog closed any other way (none) both end here.
    if (change.value_or(false) && mounted_) {
        co_await openWindow(settingsView());
    }
}

}  // namespace pictavo
