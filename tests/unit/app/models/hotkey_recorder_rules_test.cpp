/*
 * Checks how one key event becomes a decision of the shortcut recorder: accept a hot key, cancel,
 * or stay with an updated state. Each table row passes a prior state, an event and the pressed
 * keys to decideRecorderKey, together with a predicate telling which keys can be registered, and
 * compares what comes back. Nothing carries over between rows, as the prior state is part of the
 * input. Further tests cover a refused key, the texts shown while recording, and the exact sets of
 * modifier and standalone keys.
 */
#include "app/models/hotkey_recorder_rules.h"
#include "app/services/key_labels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pictavo {
namespace {

using M = HotKeyModifier;
using Kind = RecorderKeyKind;
using Outcome = RecorderDecision::Outcome;

constexpr PhysicalKey k(std::int64_t usageId) {
    return PhysicalKey::keyboard(usageId);
}

const PhysicalKey kA = k(0x04);
const PhysicalKey kS = k(0x16);
const PhysicalKey kF9 = k(0x42);
// F13 to F24 form a second block, 0x68 to 0x73, that does not continue from F12 at 0x45.
const PhysicalKey kF13 = k(0x68);
const PhysicalKey kF24 = k(0x73);
const PhysicalKey kPause = k(0x48);
const PhysicalKey kScrollLock = k(0x47);
const PhysicalKey kInsert = k(0x49);
const PhysicalKey kHome = k(0x4A);
const PhysicalKey kEnter = k(0x28);
// Left modifiers start at 0xE0, and each right one is its left twin plus 4: left Shift 0xE1, right
// Shift 0xE5.
const PhysicalKey kLeftControl = k(0xE0);
const PhysicalKey kLeftShift = k(0xE1);
const PhysicalKey kRightShift = k(0xE5);
const PhysicalKey kRightAlt = k(0xE6);
const PhysicalKey kLeftMeta = k(0xE3);
const PhysicalKey kRightMeta = k(0xE7);
const PhysicalKey kRightControl = k(0xE4);

const std::string kAddToA = "Add Ctrl, Alt, Shift or Super to A";

struct Case {
    // Added to each failure message, because all rows run inside one test and would otherwise be
    // hard to tell apart.
    const char* name;
    RecorderState before;
    RecorderKeyEvent event;
    // The keys held at the time of the event, from which the modifiers are taken. The event's own
    // key may be absent: the F13 row passes an empty list and is still accepted.
    std::vector<PhysicalKey> pressed;
    Outcome outcome;
    RecorderState after;  // for stay
    // Left empty for stay and cancel. It is compared for every outcome, so a hot key returned
    // along with either would fail.
    std::optional<RecordedHotKey> hotKey;
};

TEST(HotKeyRecorderRules, DecidesEachKeyEventInOrder) {
    // A state with the message for A already showing and no modifiers held, used to see which
    // events keep the message and which clear it.
    const RecorderState shownError{kAddToA, {}};
    // Held modifiers come from the pressed keys, not from the prior state, and appear as control,
    // shift, alt, meta whatever the press order; left and right Shift together count once. Print
    // Screen is accepted on release as well as on press, but not on repeat. Releasing A keeps the
    // message and just refreshes the modifiers, while pressing a modifier key clears it. Caps Lock
    // and Fn clear the message too, yet add no modifier.
    const Case cases[] = {
        {"LetterAloneNeedsAModifier", {}, {Kind::down, kA}, {kA}, Outcome::stay, {kAddToA, {}}, {}},
        {"MetaHeldAcceptsTheLetter",
         {},
         {Kind::down, kA},
         {kLeftMeta, kA},
         Outcome::accept,
         {},
         RecordedHotKey{kA, {M::meta}}},
        {"EveryModifierInFixedOrder",
         {},
         {Kind::down, kS},
         {kRightMeta, kRightAlt, kRightShift, kLeftControl, kS},
         Outcome::accept,
         {},
         RecordedHotKey{kS, {M::control, M::shift, M::alt, M::meta}}},
        {"LeftAndRightCountOnce",
         {},
         {Kind::down, kS},
         {kLeftShift, kRightShift, kRightControl, kS},
         Outcome::accept,
         {},
         RecordedHotKey{kS, {M::control, M::shift}}},
        {"F9Alone", {}, {Kind::down, kF9}, {kF9}, Outcome::accept, {}, RecordedHotKey{kF9, {}}},
        {"F13Alone", {}, {Kind::down, kF13}, {}, Outcome::accept, {}, RecordedHotKey{kF13, {}}},
        {"F24Alone", {}, {Kind::down, kF24}, {}, Outcome::accept, {}, RecordedHotKey{kF24, {}}},
        {"PauseAlone",
         {},
         {Kind::down, kPause},
         {},
         Outcome::accept,
         {},
         RecordedHotKey{kPause, {}}},
        {"ScrollLockAlone",
         {},
         {Kind::down, kScrollLock},
         {},
         Outcome::accept,
         {},
         RecordedHotKey{kScrollLock, {}}},
        {"InsertAlone",
         {},
         {Kind::down, kInsert},
         {},
         Outcome::accept,
         {},
         RecordedHotKey{kInsert, {}}},
        {"HomeIsNoStandaloneKey",
         {},
         {Kind::down, kHome},
         {},
         Outcome::stay,
         {"Add Ctrl, Alt, Shift or Super to Home", {}},
         {}},
        {"PrintScreenDown",
         {},
         {Kind::down, kPrintScreenKey},
         {},
         Outcome::accept,
         {},
         RecordedHotKey{kPrintScreenKey, {}}},
        {"PrintScreenOnlyReleased",
         {},
         {Kind::up, kPrintScreenKey},
         {},
         Outcome::accept,
         {},
         RecordedHotKey{kPrintScreenKey, {}}},
        {"PrintScreenReleasedWithAlt",
         {},
         {Kind::up, kPrintScreenKey},
         {kRightAlt},
         Outcome::accept,
         {},
         RecordedHotKey{kPrintScreenKey, {M::alt}}},
        {"ReleaseOfAnotherKeyOnlyFollowsModifiers",
         shownError,
         {Kind::up, kA},
         {kLeftControl},
         Outcome::stay,
         {kAddToA, {M::control}},
         {}},
        {"RepeatIsNoPress",
         shownError,
         {Kind::repeat, kA},
         {kLeftControl, kA},
         Outcome::stay,
         {kAddToA, {M::control}},
         {}},
        {"RepeatOfPrintScreenIsNoPress",
         {},
         {Kind::repeat, kPrintScreenKey},
         {kPrintScreenKey},
         Outcome::stay,
         {},
         {}},
        {"Escape", {}, {Kind::down, kEscapeKey}, {kEscapeKey}, Outcome::cancel, {}, {}},
        {"EscapeWithModifiersHeld",
         {},
         {Kind::down, kEscapeKey},
         {kLeftControl, kLeftShift, kEscapeKey},
         Outcome::cancel,
         {},
         {}},
        {"EscapeReleasedIsNoPress", {}, {Kind::up, kEscapeKey}, {}, Outcome::stay, {}, {}},
        {"ModifierShowsAndClearsTheError",
         shownError,
         {Kind::down, kLeftShift},
         {kLeftShift},
         Outcome::stay,
         {std::nullopt, {M::shift}},
         {}},
        {"CapsLockClearsTheErrorAndAddsNothing",
         shownError,
         {Kind::down, kCapsLockKey},
         {kCapsLockKey},
         Outcome::stay,
         {},
         {}},
        {"FnClearsTheErrorAndAddsNothing",
         shownError,
         {Kind::down, kFnKey},
         {kFnKey},
         Outcome::stay,
         {},
         {}},
        {"CapsLockHeldIsNoModifier",
         {},
         {Kind::down, kA},
         {kCapsLockKey, kA},
         Outcome::stay,
         {kAddToA, {}},
         {}},
        {"NoPhysicalKey",
         {},
         {Kind::down, std::nullopt},
         {kLeftControl},
         Outcome::stay,
         {kUnusableKeyMessage, {M::control}},
         {}},
        {"ReleaseWithoutPhysicalKey",
         shownError,
         {Kind::up, std::nullopt},
         {},
         Outcome::stay,
         shownError,
         {}},
        {"NoKeyCodeEvenWithModifiers",
         {},
         {Kind::down, PhysicalKey{0x000C00CD}},
         {kLeftControl},
         Outcome::stay,
         {kUnusableKeyMessage, {M::control}},
         {}},
        {"EnterNamedByItsPlainLabel",
         {},
         {Kind::down, kEnter},
         {},
         Outcome::stay,
         {"Add Ctrl, Alt, Shift or Super to Enter", {}},
         {}},
    };
    // Accepts the keyboard page alone, so the row with usage 0x000C00CD gets the unusable-key
    // message even though Control is held.
    const auto canRegister = [](PhysicalKey key) { return key.isKeyboard(); };
    for (const Case& c : cases) {
        const RecorderDecision decision =
            decideRecorderKey(c.before, c.event, c.pressed, canRegister, LabelStyle::plain);
        EXPECT_EQ(decision.outcome, c.outcome) << c.name;
        // For accept and cancel the returned state is not compared, so those rows leave it empty.
        if (c.outcome == Outcome::stay) {
            EXPECT_EQ(decision.state, c.after) << c.name;
        }
        EXPECT_EQ(decision.hotKey, c.hotKey) << c.name;
    }
}

TEST(HotKeyRecorderRules, AKeyTheFacilityCannotRegisterIsRefused) {
    // Meta+A is accepted in the table above. Here just the predicate differs, so the refusal must
    // come from it, and the message is the one for unusable keys instead of the request for a
    // modifier.
    const auto noA = [](PhysicalKey key) { return key != kA; };
    const RecorderDecision decision =
        decideRecorderKey({}, {Kind::down, kA}, std::vector<PhysicalKey>{kLeftMeta, kA}, noA);
    EXPECT_EQ(decision.outcome, Outcome::stay);
    EXPECT_EQ(decision.state.error, kUnusableKeyMessage);
    // A refused key still leaves the held modifiers in the state, so the line showing them stays
    // correct.
    EXPECT_EQ(decision.state.heldModifiers, std::vector<M>{M::meta});
}

TEST(HotKeyRecorderRules, WritesTheHeldLineAndTheMessageInBothStyles) {
    // The ellipsis stands for the key still to come, so it is there even when nothing is held.
    EXPECT_EQ(heldModifiersLine({}, LabelStyle::plain), "…");
    EXPECT_EQ(heldModifiersLine({M::control, M::shift}, LabelStyle::plain), "Ctrl+Shift+…");
    // The line has its own order: the recorder's list has shift before alt, but the text puts Alt
    // before Shift.
    EXPECT_EQ(heldModifiersLine({M::control, M::shift, M::alt, M::meta}, LabelStyle::plain),
              "Ctrl+Alt+Shift+Super+…");
    EXPECT_EQ(heldModifiersLine({M::control, M::shift}, LabelStyle::mac), "⌃⇧…");
    EXPECT_EQ(addModifierMessage(kA, LabelStyle::plain), kAddToA);
    EXPECT_EQ(addModifierMessage(kA, LabelStyle::mac), "Add ⌘, ⌥, ⌃ or ⇧ to A");
    // The key is named in the requested style too: usage ID 0x2B is Tab, shown as its symbol in
    // the mac style.
    EXPECT_EQ(addModifierMessage(k(0x2B), LabelStyle::mac), "Add ⌘, ⌥, ⌃ or ⇧ to ⇥");
}

TEST(HotKeyRecorderRules, KnowsTheModifierAndStandaloneKeys) {
    // The eight left and right modifier keys, both ends included.
    for (std::int64_t id = 0xE0; id <= 0xE7; ++id) {
        EXPECT_TRUE(isRecorderModifierKey(k(id))) << id;
    }
    EXPECT_TRUE(isRecorderModifierKey(kCapsLockKey));
    EXPECT_TRUE(isRecorderModifierKey(kFnKey));
    EXPECT_FALSE(isRecorderModifierKey(kA));
    // A lock key, but unlike Caps Lock not one that the recorder treats as a modifier.
    EXPECT_FALSE(isRecorderModifierKey(k(0x53)));  // Num Lock

    std::vector<std::int64_t> standalone;
    // Walks the whole range instead of probing known keys, so a standalone key too many fails just
    // like a missing one.
    for (std::int64_t id = 0; id <= 0xFF; ++id) {
        if (isStandaloneKey(k(id))) {
            standalone.push_back(id);
        }
    }
    std::vector<std::int64_t> expected;
    // 0x3A to 0x49 are 16 IDs: twelve function keys and four others. The next one, 0x4A, is Home,
    // which needs a modifier.
    for (std::int64_t id = 0x3A; id <= 0x49;
         ++id) {  // F1-F12, Print Screen, Scroll Lock, Pause, Insert
        expected.push_back(id);
    }
    for (std::int64_t id = 0x68; id <= 0x73; ++id) {  // F13-F24
        expected.push_back(id);
    }
    // Both lists are built in ascending order, so they can be compared directly.
    EXPECT_EQ(standalone, expected);
    // On the keyboard page 0x42 is F9 and passes, so the check has to look at the full usage and
    // not just at its low part.
    EXPECT_FALSE(isStandaloneKey(PhysicalKey{0x0C0042}));  // another page's usage 0x42
}

}  // namespace
}  // namespace pictavo
