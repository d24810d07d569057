#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/models/hotkey_preset.h"
#include "app/models/recorded_hotkey.h"
#include "core/platform/hotkey.h"

namespace pictavo {

// What the shortcut recorder shows while it listens.
struct RecorderState {
    std::optional<std::string> error;
    std::vector<HotKeyModifier> heldModifiers;

    friend bool operator==(const RecorderState&, const RecorderState&) = default;
};

enum class RecorderKeyKind { down, up, repeat };

// One key event as the recorder sees it: its kind and the physical key behind it, when the
// keyboard tables know one.
struct RecorderKeyEvent {
    RecorderKeyKind kind = RecorderKeyKind::down;
    std::optional<PhysicalKey> key;
};

// The recorder's answer to one key event: stay open with a new state, close with nothing, or
// close with the recorded shortcut.
struct RecorderDecision {
    enum class Outcome { stay, cancel, accept };
    Outcome outcome = Outcome::stay;
    RecorderState state;                   // for `stay`
    std::optional<RecordedHotKey> hotKey;  // for `accept`
};

inline constexpr PhysicalKey kEscapeKey = PhysicalKey::keyboard(0x29);
inline constexpr PhysicalKey kPrintScreenKey = PhysicalKey::keyboard(0x46);
inline constexpr PhysicalKey kCapsLockKey = PhysicalKey::keyboard(0x39);
// Fn has no usage on the keyboard page; keyboards that report it use Apple's top-case page
// (0xFF, usage 3). On X it never arrives at all: the keyboard handles it.
inline constexpr PhysicalKey kFnKey = PhysicalKey{0x00FF0003};

inline const std::string kUnusableKeyMessage = "That key can't be used as a shortcut";

// Keys that only change the held modifiers: both Controls, Shifts, Alts and Metas, Fn, Caps Lock.
bool isRecorderModifierKey(PhysicalKey key);
// Keys accepted without a modifier: F1-F24, Print Screen, Pause, Scroll Lock, Insert.
bool isStandaloneKey(PhysicalKey key);

// The modifiers whose keys are among `pressed` (left and right alike), each once, in the order
// control, shift, alt, meta. Caps Lock and Fn never count.
std::vector<HotKeyModifier> heldModifiers(std::span<const PhysicalKey> pressed);

// The held-modifier line: the modifiers' label followed by "…" ("Ctrl+Shift+…"), or "…" alone.
std::string heldModifiersLine(const std::vector<HotKeyModifier>& held,
                              LabelStyle style = kPlatformLabelStyle);

// The message for a key that needs a modifier: "Add Ctrl, Alt, Shift or Super to A".
std::string addModifierMessage(PhysicalKey key, const KeyboardLayout& layout,
                               LabelStyle style = kPlatformLabelStyle);

// Decides one key event. `pressed` is the keys down at this moment; `canRegister` tells whether
// the global-shortcut facility has a key code for a key.
RecorderDecision decideRecorderKey(const RecorderState& state, const RecorderKeyEvent& event,
                                   std::span<const PhysicalKey> pressed,
                                   const std::function<bool(PhysicalKey)>& canRegister,
                                   const KeyboardLayout& layout,
                                   LabelStyle style = kPlatformLabelStyle);

}  // namespace pictavo
