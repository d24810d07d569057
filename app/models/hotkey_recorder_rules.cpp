/*
 * Judges one key event at a time for a shortcut recorder: stay open, cancel, or accept a shortcut.
 * decideRecorderKey runs an ordered chain of tests and takes the modifiers from the set of keys
 * passed as down, not from remembered events. Nothing is stored between calls; the previous state
 * comes in as an argument and a new one goes out in the decision. One table of left and right keys
 * drives both the modifier test and the order in which held modifiers are listed.
 */
#include "app/models/hotkey_recorder_rules.h"

#include <algorithm>
#include <array>
#include <utility>

namespace pictavo {
namespace {

constexpr PhysicalKey k(std::int64_t usageId) {
    return PhysicalKey::keyboard(usageId);
}

struct ModifierKeys {
    HotKeyModifier modifier;
    PhysicalKey left;
    PhysicalKey right;
};

// In the order a recorded shortcut lists its modifiers.
constexpr std::array<ModifierKeys, 4> kModifierKeys{{
    {HotKeyModifier::control, k(0xE0), k(0xE4)},
    {HotKeyModifier::shift, k(0xE1), k(0xE5)},
    {HotKeyModifier::alt, k(0xE2), k(0xE6)},
    {HotKeyModifier::meta, k(0xE3), k(0xE7)},
}};

constexpr std::string_view kEllipsis = "\u2026";

bool contains(std::span<const PhysicalKey> keys, PhysicalKey key) {
    return std::find(keys.begin(), keys.end(), key) != keys.end();
}

// Recomputes the held modifiers from `pressed` each time, so the display follows releases too,
// even when the error is just carried over.
RecorderDecision stay(std::optional<std::string> error, std::span<const PhysicalKey> pressed) {
    return RecorderDecision{RecorderDecision::Outcome::stay,
                            RecorderState{std::move(error), heldModifiers(pressed)}, std::nullopt};
}

}  // namespace

bool isRecorderModifierKey(PhysicalKey key) {
    const bool modifier =
        std::any_of(kModifierKeys.begin(), kModifierKeys.end(),
                    [&](const auto& m) { return m.left == key || m.right == key; });
    // These two have no HotKeyModifier and so no table row. Without this test, pressing one would
    // reach the later steps and be judged as the main key.
    return modifier || key == kFnKey || key == kCapsLockKey;
}

bool isStandaloneKey(PhysicalKey key) {
    if (!key.isKeyboard()) {
        return false;
    }
    const auto id = key.usageId();
    // Each range holds twelve consecutive usages: F12 is 0x3A + 11 = 0x45, F24 is 0x68 + 11 =
    // 0x73.
    const bool f1ToF12 = id >= 0x3A && id <= 0x45;
    const bool f13ToF24 = id >= 0x68 && id <= 0x73;
    const bool lockAndInsert =
        id >= 0x46 && id <= 0x49;  // Print Screen, Scroll Lock, Pause, Insert
    return f1ToF12 || f13ToF24 || lockAndInsert;
}

std::vector<HotKeyModifier> heldModifiers(std::span<const PhysicalKey> pressed) {
    std::vector<HotKeyModifier> held;
    for (const ModifierKeys& keys : kModifierKeys) {
        if (contains(pressed, keys.left) || contains(pressed, keys.right)) {
            held.push_back(keys.modifier);
        }
    }
    return held;
}

std::string heldModifiersLine(const std::vector<HotKeyModifier>& held, LabelStyle style) {
    return formatModifiers(held, style) + std::string(kEllipsis);
}

std::string addModifierMessage(PhysicalKey key, const KeyboardLayout& layout, LabelStyle style) {
    const std::string_view choices =
        style == LabelStyle::mac ? "\u2318, \u2325, \u2303 or \u21E7" : "Ctrl, Alt, Shift or Super";
    return "Add " + std::string(choices) + " to " + keyLabel(key, layout, style);
}

RecorderDecision decideRecorderKey(const RecorderState& state, const RecorderKeyEvent& event,
                                   std::span<const PhysicalKey> pressed,
                                   const std::function<bool(PhysicalKey)>& canRegister,
                                   const KeyboardLayout& layout, LabelStyle style) {
    // X often hands over only the release of Print Screen (the desktop takes the press).
    const bool press = event.kind == RecorderKeyKind::down ||
                       (event.kind == RecorderKeyKind::up && event.key == kPrintScreenKey);
    if (!press) {
        // Releasing A after "Add Ctrl, ... to A" leaves that message up; only the held modifiers
        // are refreshed.
        return stay(state.error, pressed);
    }
    // Comes before the modifier checks, so Ctrl+Escape cancels as well and Escape can't be
    // recorded.
    if (event.key == kEscapeKey) {
        return RecorderDecision{RecorderDecision::Outcome::cancel, state, std::nullopt};
    }
    // A new modifier press clears the old error. It must precede the canRegister test, or a
    // modifier without a key code would be reported as unusable.
    if (event.key && isRecorderModifierKey(*event.key)) {
        return stay(std::nullopt, pressed);
    }
    if (!event.key || !canRegister(*event.key)) {
        return stay(kUnusableKeyMessage, pressed);
    }
    // For a Print Screen taken on its release, these are the modifiers still down at that moment.
    std::vector<HotKeyModifier> held = heldModifiers(pressed);
    // Ctrl+A is accepted with {control}, F5 alone with an empty list; A alone falls through to the
    // message.
    if (!held.empty() || isStandaloneKey(*event.key)) {
        return RecorderDecision{RecorderDecision::Outcome::accept, state,
                                RecordedHotKey{*event.key, std::move(held)}};
    }
    return stay(addModifierMessage(*event.key, layout, style), pressed);
}

}  // namespace pictavo
