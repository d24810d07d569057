#include "app/controller/shortcut_registration.h"

#include "app/controller/app_controller.h"
#include "app/controller/hotkey_unavailable_message.h"
#include "app/models/hotkey_preset.h"
#include "app/services/key_labels.h"

namespace pictavo {

Task<bool> ShortcutRegistration::registerHotKey() {
    const AliveGuard::Watch alive = alive_.watch();
    GlobalShortcutFacility& shortcuts = app_.dependencies().facilities.shortcuts;
    co_await shortcuts.unregisterAll();
    if (!alive) {
        co_return false;
    }
    std::vector<std::string> failed;
    bool captureRegistered = true;
    const std::optional<HotKey> hot = resolveHotKey(app_.settings());
    if (hot) {
        CaptureFlow& capture = app_.capture();
        const bool registered =
            co_await shortcuts.registerHotKey(*hot, [&capture] { capture.captureRegion(); });
        if (!alive) {
            co_return false;
        }
        if (!registered) {
            captureRegistered = false;
            failed.push_back(formatHotKey(hot->key, hot->modifiers));
        }
    }
    co_await app_.dependencies().trayService.setShortcutHint(hot);
    if (!alive) {
        co_return false;
    }
    if (app_.recorderAvailable()) {
        // A copy: a save may replace the settings while this waits for the facility.
        const RecordingSettings settings = app_.settings().recording();
        for (const RecordingShortcut& shortcut : recordingShortcuts(settings)) {
            const bool registered =
                co_await shortcuts.registerHotKey(makeHotKey(shortcut.binding), shortcut.onPress);
            if (!alive) {
                co_return false;
            }
            if (!registered) {
                failed.push_back(
                    formatHotKey(shortcut.binding.key(), shortcut.binding.modifiers()));
            }
        }
    }
    // The home screen's warning is about the capture shortcut; the dialog names every one.
    registered_ = captureRegistered;
    unavailable_ = std::move(failed);
    app_.update();
    co_return unavailable_.empty();
}

std::vector<ShortcutRegistration::RecordingShortcut> ShortcutRegistration::recordingShortcuts(
    const RecordingSettings& settings) const {
    AppController& app = app_;
    std::vector<RecordingShortcut> set;
    const auto add = [&set](const std::optional<HotKeyBinding>& binding,
                            std::function<void()> onPress) {
        if (binding) {
            set.push_back({*binding, std::move(onPress)});
        }
    };
    add(settings.overlayHotKey(), [&app] { app.capture().quickOverlayShortcutPressed(); });
    add(settings.recordHotKey(), [&app] { app.recording().recordShortcutPressed(); });
    add(settings.pauseHotKey(), [&app] { app.recording().pauseShortcutPressed(); });
    return set;
}

Task<void> ShortcutRegistration::warnHotKeyUnavailable() {
    const AliveGuard::Watch alive = alive_.watch();
    if (!app_.windowVisible()) {
        co_await app_.openWindow(View::home);
        if (!alive) {
            co_return;
        }
    }
    const std::optional<bool> change = co_await app_.dependencies().dialogs.shortcutUnavailable(
        hotKeyUnavailableMessage(unavailable_));
    if (alive && change.value_or(false)) {
        co_await app_.openWindow(app_.settingsView());
    }
}

}  // namespace pictavo
