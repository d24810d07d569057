/*
 * Registers the program's global shortcuts from the current settings and warns about those that
 * failed. A registration first clears everything, then takes the capture shortcut and, with a
 * recorder, the recording ones, collecting failures as it goes. The result is stored only at the
 * end, where warnHotKeyUnavailable later reads it for the dialog's text.
 */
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
    // Collected locally and moved into failures_ at the end, so a reader during the waits still
    // sees the last complete result.
    Failures failed;
    // A key without a key code here can never be registered, whoever holds what.
    const auto fail = [&failed, &shortcuts](PhysicalKey key, std::string label) {
        (shortcuts.canRegister(key) ? failed.taken : failed.missing).push_back(label);
        // Every failure goes into this list and into exactly one of the other two, so it alone
        // decides the return value.
        failed.all.push_back(std::move(label));
    };
    bool captureRegistered = true;
    const std::optional<HotKey> hot = resolveHotKey(app_.settings());
    // With no capture shortcut set, captureRegistered stays true: nothing was refused, so there is
    // nothing to warn about.
    if (hot) {
        CaptureFlow& capture = app_.capture();
        const bool registered =
            co_await shortcuts.registerHotKey(*hot, [&capture] { capture.captureRegion(); });
        if (!alive) {
            co_return false;
        }
        if (!registered) {
            captureRegistered = false;
            fail(hot->key, formatHotKey(hot->key, hot->modifiers));
        }
    }
    // Sent even when the registration failed; an empty value reaches the tray when no shortcut is
    // set.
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
                fail(shortcut.binding.key(),
                     formatHotKey(shortcut.binding.key(), shortcut.binding.modifiers()));
            }
        }
    }
    // The home screen's warning is about the capture shortcut; the dialog names every one.
    registered_ = captureRegistered;
    failures_ = std::move(failed);
    app_.update();
    co_return failures_.all.empty();
}

std::vector<ShortcutRegistration::RecordingShortcut> ShortcutRegistration::recordingShortcuts(
    const RecordingSettings& settings) const {
    // The handlers capture the controller itself, which outlives this object, and look up the flow
    // at each press.
    AppController& app = app_;
    std::vector<RecordingShortcut> set;
    const auto add = [&set](const std::optional<HotKeyBinding>& binding,
                            std::function<void()> onPress) {
        // A shortcut left unset is skipped and so can never appear among the failures.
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
        hotKeyUnavailableMessage(failures_.taken, failures_.missing));
    // A dialog closed without an answer counts as no.
    if (alive && change.value_or(false)) {
        co_await app_.openWindow(app_.settingsView());
    }
}

}  // namespace pictavo
