/*
 * Drives the tray icon, its tooltip and its menu, and turns menu clicks into the application's
 * callbacks. init stores the callbacks by key and shows the idle icon and menu; handleMenuClick
 * later looks a clicked key up among them. setRecordingState swaps icon and menu together, using
 * the recording choice that init remembered, so init has to run first. Apart from that,
 * setShortcutHint describes a hot key to the host over the method channel, with keyEquivalent
 * turning the physical key into text.
 */
#include "app/services/tray_service.h"

#include <QString>
#include <array>
#include <utility>

#include "app/models/hotkey_modifier_names.h"
#include "app/services/keyboard_layout_service.h"

namespace pictavo {
namespace {

// HID usage IDs of the keys that have a named key equivalent.
constexpr std::array<std::pair<std::int64_t, const char*>, 14> kNamedEquivalents{{
    {0x50, "@left"},
    {0x4F, "@right"},
    {0x52, "@up"},
    {0x51, "@down"},
    {0x4A, "@home"},
    {0x4D, "@end"},
    {0x4B, "@pageup"},
    {0x4E, "@pagedown"},
    {0x4C, "@fwddelete"},
    {0x28, "\r"},
    {0x2B, "\t"},
    {0x2A, "\b"},
    {0x29, "\x1b"},
    {0x2C, " "},
}};

// F1-F12 and F13-F24 lie in two runs of the keyboard page.
std::optional<int> functionKeyNumber(PhysicalKey key) {
    // Usage IDs are compared only within the keyboard page, since the same number on another page
    // means a different key.
    if (!key.isKeyboard()) {
        return std::nullopt;
    }
    const std::int64_t id = key.usageId();
    if (id >= 0x3A && id <= 0x45) {
        // The first run maps 0x3A to 1 and 0x45 to 12.
        return static_cast<int>(id - 0x3A + 1);
    }
    if (id >= 0x68 && id <= 0x73) {
        // The second run continues at 13: 0x6A gives 2 + 13 = 15, and 0x73 gives 24.
        return static_cast<int>(id - 0x68 + 13);
    }
    return std::nullopt;
}

}  // namespace

TrayService::TrayService(TrayFacility& tray, const MethodChannel& hostChannel)
    : tray_(tray), hostChannel_(hostChannel) {}

std::vector<TrayMenuItem> TrayService::menuItems(bool withRecording, TrayRecordingState state) {
    // The first string of each item is its key, which has to match a key init puts in actions_, or
    // a click on the item does nothing.
    std::vector<TrayMenuItem> items = {
        {kCaptureItem, "Take screenshot"}, {"sign_in", "Sign In\u2026"},
        {"options", "Preferences\u2026"},  {kHelpItem, "Help"},
        {"about", "About Pictavo\u2026"},  {"exit", "Quit Pictavo"},
    };
    // Recording right after the screenshot, where the desktop's users look for it; a running
    // recording takes the same place, so that stopping it is always within reach.
    const auto afterCapture = items.begin() + 1;
    // Each case inserts at most once, which matters because an insertion can invalidate
    // afterCapture. Only idle looks at withRecording: a recording under way gets its stop and
    // pause items regardless.
    switch (state) {
        case TrayRecordingState::idle:
            if (withRecording) {
                items.insert(afterCapture, {{"record_area", "Record area\u2026"},
                                            {"record_screen", "Record screen"}});
            }
            break;
        case TrayRecordingState::recording:
            items.insert(afterCapture, {{kStopRecordingItem, "Stop recording"},
                                        {kTogglePauseItem, "Pause recording"}});
            break;
        case TrayRecordingState::paused:
            items.insert(afterCapture, {{kStopRecordingItem, "Stop recording"},
                                        {kTogglePauseItem, "Resume recording"}});
            break;
    }
    return items;
}

const char* TrayService::iconResource(TrayRecordingState state) {
    switch (state) {
        case TrayRecordingState::recording:
            return kRecordingIconResource;
        case TrayRecordingState::paused:
            return kPausedIconResource;
        case TrayRecordingState::idle:
            break;
    }
    // Idle shares this return, so a value outside the enum would also get the plain icon.
    return kIconResource;
}

Task<void> TrayService::init(Actions actions, bool withRecording) {
    withRecording_ = withRecording;
    state_ = TrayRecordingState::idle;
    co_await tray_.setIcon(kIconResource, true);
    co_await tray_.setToolTip("Pictavo");
    actions_ = {
        {"sign_in", std::move(actions.signIn)},
        {kCaptureItem, std::move(actions.capture)},
        {"options", std::move(actions.options)},
        {"about", std::move(actions.about)},
        {"help", std::move(actions.help)},
        {"exit", std::move(actions.exit)},
        {"record_area", std::move(actions.recordArea)},
        {"record_screen", std::move(actions.recordScreen)},
        {kStopRecordingItem, std::move(actions.stopRecording)},
        {kTogglePauseItem, std::move(actions.togglePause)},
    };
    // The menu comes last, when actions_ is already filled, so that its items have their callbacks
    // from the start.
    co_await tray_.setContextMenu(menuItems(withRecording));
}

Task<void> TrayService::setTooltip(std::string text) {
    co_await tray_.setToolTip(std::move(text));
}

Task<void> TrayService::setRecordingState(TrayRecordingState state) {
    if (state == state_) {
        co_return;
    }
    // Set before the first co_await, so a second call with the same state returns at once even
    // while this one is suspended.
    state_ = state;
    co_await tray_.setIcon(iconResource(state), state == TrayRecordingState::idle);
    co_await tray_.setContextMenu(menuItems(withRecording_, state));
}

Task<void> TrayService::showMenu() {
    co_await tray_.popUpContextMenu();
}

void TrayService::handleMenuClick(const std::string& key) const {
    const auto found = actions_.find(key);
    // An action left empty in init is still in the map, and calling an empty std::function would
    // throw, so both the entry and its content are checked.
    if (found != actions_.end() && found->second) {
        found->second();
    }
}

Task<void> TrayService::setShortcutHint(std::optional<HotKey> hotKey) {
    const std::optional<std::string> equivalent =
        hotKey ? keyEquivalent(hotKey->key) : std::nullopt;
    EncodableList modifiers;
    // An equivalent exists only when hotKey does, which makes the dereference valid. Without one
    // the message is still sent, with an empty key and no modifiers.
    if (equivalent) {
        for (const HotKeyModifier modifier : hotKey->modifiers) {
            modifiers.emplace_back(std::string(modifierName(modifier)));
        }
    }
    EncodableMap arguments;
    arguments.set("key", equivalent.value_or(""));
    arguments.set("modifiers", std::move(modifiers));
    co_await hostChannel_.invokeMethod("setTrayShortcut", std::move(arguments));
}

std::optional<std::string> TrayService::keyEquivalent(PhysicalKey key) {
    // Function keys and the named keys are settled first, so their result doesn't depend on the
    // current layout.
    if (const auto number = functionKeyNumber(key)) {
        return "@f" + std::to_string(*number);
    }
    if (key.isKeyboard()) {
        for (const auto& [usageId, equivalent] : kNamedEquivalents) {
            if (key.usageId() == usageId) {
                return std::string(equivalent);
            }
        }
    }
    const std::optional<std::string> text = currentKeyboardLayout()->keyText(key);
    if (!text) {
        return std::nullopt;
    }
    const QString label = QString::fromStdString(*text);
    // One character; a code point beyond the basic plane takes two UTF-16 units.
    if (label.size() != 1 && !(label.size() == 2 && label.at(0).isHighSurrogate())) {
        return std::nullopt;
    }
    // Lower case, so a layout that labels the key "A" yields "a".
    return label.toLower().toStdString();
}

}  // namespace pictavo
