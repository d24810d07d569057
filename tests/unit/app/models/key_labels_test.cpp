// Labels of keys and key combinations, in
// both label styles.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/models/hotkey_preset.h"
#include "app/models/key_names.h"
#include "app/services/key_labels.h"
#include "app/services/keyboard_layout_service.h"
#include "unit/app/scoped_keyboard_layout.h"

namespace pictavo {
namespace {

using M = HotKeyModifier;
using testutil::ScopedKeyboardLayout;

// The tests give bare usage IDs and this adds the keyboard page. PhysicalKey{0x50} without it is a
// different key from key(0x50), the left arrow.
constexpr PhysicalKey key(std::int64_t usageId) {
    return PhysicalKey::keyboard(usageId);
}

constexpr PhysicalKey kA = key(0x04);
constexpr PhysicalKey kK = key(0x0E);
constexpr PhysicalKey kS = key(0x16);
constexpr PhysicalKey kF9 = key(0x42);
constexpr PhysicalKey kF10 = key(0x43);
constexpr PhysicalKey kPageDown = key(0x4E);
constexpr PhysicalKey kNumLock = key(0x53);

// A layout that types exactly what the test gives it.
class MapLayout final : public KeyboardLayout {
public:
    // The map is indexed by the full usage, so entries must be written as key(0x33).usage; a bare
    // 0x33 would never be found.
    explicit MapLayout(std::map<std::int64_t, std::string> texts) : texts_(std::move(texts)) {}
    // A key that is not in the map gives no text at all, while an entry may also hold an empty
    // string. Labels have to cope with both.
    std::optional<std::string> keyText(PhysicalKey k) const override {
        // Uses find because the method is const and operator[] would insert an empty text for a
        // missing key.
        const auto it = texts_.find(k.usage);
        if (it == texts_.end()) {
            return std::nullopt;
        }
        return it->second;
    }

private:
    std::map<std::int64_t, std::string> texts_;
};

// --- full labels: the macOS examples and the plain Linux forms --------------------------

struct ComboCase {
    const char* name;
    PhysicalKey key;
    // In the order the caller happens to pass them, duplicates included; the expected labels show
    // the fixed order.
    std::vector<HotKeyModifier> modifiers;
    // The mac text comes before the plain one here, the reverse of SpecialCase below. Both are
    // plain strings, so a swap would compile.
    const char* mac;
    const char* plain;
};

class ComboLabelTest : public ::testing::TestWithParam<ComboCase> {};

// Runs over the same rows as the plain test, so a failure tells which style is wrong.
TEST_P(ComboLabelTest, MacStyle) {
    const auto& c = GetParam();
    EXPECT_EQ(formatHotKey(c.key, c.modifiers, LabelStyle::mac), c.mac);
}

TEST_P(ComboLabelTest, PlainStyle) {
    const auto& c = GetParam();
    EXPECT_EQ(formatHotKey(c.key, c.modifiers, LabelStyle::plain), c.plain);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    KnownCombinations, ComboLabelTest,
    ::testing::Values(
        ComboCase{"CtrlShiftS", kS, {M::control, M::shift}, "⌃⇧S", "Ctrl+Shift+S"},
        ComboCase{"CtrlShiftA", kA, {M::control, M::shift}, "⌃⇧A", "Ctrl+Shift+A"},
        ComboCase{"CtrlAltS", kS, {M::control, M::alt}, "⌃⌥S", "Ctrl+Alt+S"},
        ComboCase{"F9", kF9, {}, "F9", "F9"},
        ComboCase{"F10", kF10, {}, "F10", "F10"},
        ComboCase{"MetaShiftK", kK, {M::meta, M::shift}, "⇧⌘K", "Shift+Super+K"},
        ComboCase{"MetaControlMetaK", kK, {M::meta, M::control, M::meta}, "⌃⌘K", "Ctrl+Super+K"},
        ComboCase{"AltPageDown", kPageDown, {M::alt}, "⌥⇟", "Alt+PgDn"},
        ComboCase{"NumLockAlone", kNumLock, {}, "Clear", "NumLk"},
        ComboCase{"OrderOfListIgnored", kS, {M::shift, M::control}, "⌃⇧S", "Ctrl+Shift+S"},
        ComboCase{"AllFourReversed",
                  kS,
                  {M::meta, M::shift, M::alt, M::control},
                  "⌃⌥⇧⌘S",
                  "Ctrl+Alt+Shift+Super+S"},
        ComboCase{"CapsLockAndFnNeverShown", kS, {M::capsLock, M::fn, M::shift}, "⇧S", "Shift+S"},
        ComboCase{"OnlyCapsLockAndFn", kF9, {M::fn, M::capsLock}, "F9", "F9"},
        ComboCase{"DuplicatesOnce", kA, {M::alt, M::alt, M::alt}, "⌥A", "Alt+A"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

struct ModifiersCase {
    const char* name;
    std::vector<HotKeyModifier> modifiers;
    // Mac symbols are simply joined, while each plain name ends in "+", even the last one, so that
    // a key label can follow directly. Caps Lock and Fn give nothing in either style.
    const char* mac;
    const char* plain;
};

class ModifiersLabelTest : public ::testing::TestWithParam<ModifiersCase> {};

TEST_P(ModifiersLabelTest, BothStyles) {
    const auto& c = GetParam();
    EXPECT_EQ(formatModifiers(c.modifiers, LabelStyle::mac), c.mac);
    EXPECT_EQ(formatModifiers(c.modifiers, LabelStyle::plain), c.plain);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Modifiers, ModifiersLabelTest,
    ::testing::Values(
        ModifiersCase{"Empty", {}, "", ""},
        ModifiersCase{"Control", {M::control}, "⌃", "Ctrl+"},
        ModifiersCase{"Alt", {M::alt}, "⌥", "Alt+"},
        ModifiersCase{"Shift", {M::shift}, "⇧", "Shift+"},
        ModifiersCase{"Meta", {M::meta}, "⌘", "Super+"},
        ModifiersCase{"CapsLock", {M::capsLock}, "", ""},
        ModifiersCase{"Fn", {M::fn}, "", ""},
        ModifiersCase{"ShiftControl", {M::shift, M::control}, "⌃⇧", "Ctrl+Shift+"},
        ModifiersCase{"MetaControlMeta", {M::meta, M::control, M::meta}, "⌃⌘", "Ctrl+Super+"},
        ModifiersCase{"Everything",
                      {M::fn, M::meta, M::capsLock, M::shift, M::alt, M::control},
                      "⌃⌥⇧⌘",
                      "Ctrl+Alt+Shift+Super+"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(ModifierSymbols, AreTheUsualMacCodePoints) {
    // Written as code points, so a similar-looking character in the literals of the other tests
    // cannot hide a wrong symbol.
    EXPECT_EQ(formatModifiers({M::control}, LabelStyle::mac), "\u2303");
    EXPECT_EQ(formatModifiers({M::alt}, LabelStyle::mac), "\u2325");
    EXPECT_EQ(formatModifiers({M::shift}, LabelStyle::mac), "\u21E7");
    EXPECT_EQ(formatModifiers({M::meta}, LabelStyle::mac), "\u2318");
}

TEST(LabelStyle, PlatformStyleIsPlainOnLinux) {
    EXPECT_EQ(kPlatformLabelStyle, LabelStyle::plain);
    // The calls without a style must follow the platform constant checked above; on a platform
    // with the mac style these expectations would not hold.
    EXPECT_EQ(formatHotKey(kS, {M::control, M::shift}), "Ctrl+Shift+S");
    EXPECT_EQ(keyLabel(kNumLock), "NumLk");
    EXPECT_EQ(formatModifiers({M::meta}), "Super+");
}

// --- special keys: every row of `_keyNames` in both columns ----------------------------------

struct SpecialCase {
    const char* name;
    // The bare ID on the keyboard page; the tests wrap it with key().
    std::int64_t usageId;
    // Plain first, then mac, as the table of names is laid out in this test.
    const char* plain;
    const char* mac;
};

// clang-format off
const std::vector<SpecialCase> kSpecialCases = {
    {"LeftArrow", 0x50, "\u2190", "\u2190"},    {"RightArrow", 0x4F, "\u2192", "\u2192"},
    {"UpArrow", 0x52, "\u2191", "\u2191"},      {"DownArrow", 0x51, "\u2193", "\u2193"},
    {"Space", 0x2C, "Space", "Space"},          {"Enter", 0x28, "Enter", "\u21A9"},
    {"KeypadEnter", 0x58, "Num Enter", "\u2324"}, {"Backspace", 0x2A, "Backspace", "\u232B"},
    {"Delete", 0x4C, "Delete", "\u2326"},       {"Tab", 0x2B, "Tab", "\u21E5"},
    {"Escape", 0x29, "Esc", "\u238B"},          {"PrintScreen", 0x46, "PrtSc", "PrtSc"},
    {"Pause", 0x48, "Pause", "Pause"},          {"ScrollLock", 0x47, "ScrLk", "ScrLk"},
    {"Insert", 0x49, "Insert", "Insert"},       {"Home", 0x4A, "Home", "\u2196"},
    {"End", 0x4D, "End", "\u2198"},             {"PageUp", 0x4B, "PgUp", "\u21DE"},
    {"PageDown", 0x4E, "PgDn", "\u21DF"},       {"NumLock", 0x53, "NumLk", "Clear"},
};
// clang-format on

class SpecialKeyTest : public ::testing::TestWithParam<SpecialCase> {};

TEST_P(SpecialKeyTest, BothColumns) {
    const auto& c = GetParam();
    EXPECT_EQ(keyLabel(key(c.usageId), LabelStyle::plain), c.plain);
    EXPECT_EQ(keyLabel(key(c.usageId), LabelStyle::mac), c.mac);
}

TEST_P(SpecialKeyTest, TableWinsOverTheLayout) {
    const auto& c = GetParam();
    // Gives the key under test a text of its own. If the layout were asked before the table, the
    // label would become "X" instead of, for example, "Esc".
    ScopedKeyboardLayout layout(std::make_shared<MapLayout>(
        std::map<std::int64_t, std::string>{{key(c.usageId).usage, "x"}}));
    EXPECT_EQ(keyLabel(key(c.usageId), LabelStyle::plain), c.plain);
    EXPECT_EQ(keyLabel(key(c.usageId), LabelStyle::mac), c.mac);
}

TEST_P(SpecialKeyTest, WithModifiers) {
    const auto& c = GetParam();
    EXPECT_EQ(formatHotKey(key(c.usageId), {M::shift, M::control}, LabelStyle::plain),
              std::string("Ctrl+Shift+") + c.plain);
    EXPECT_EQ(formatHotKey(key(c.usageId), {M::shift, M::control}, LabelStyle::mac),
              std::string("⌃⇧") + c.mac);
}

INSTANTIATE_TEST_SUITE_P(KeyNames, SpecialKeyTest, ::testing::ValuesIn(kSpecialCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Rows are matched by position, so a new special key has to be added to kSpecialCases at the same
// place as in the table.
TEST(SpecialKeys, TableHoldsExactlyTheListedRows) {
    const auto table = specialKeys();
    // Stops the test on a size mismatch, because the loop indexes the cases with the size of the
    // table.
    ASSERT_EQ(table.size(), kSpecialCases.size());
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].key, key(kSpecialCases[i].usageId)) << kSpecialCases[i].name;
        EXPECT_EQ(table[i].name.plain, kSpecialCases[i].plain) << kSpecialCases[i].name;
        EXPECT_EQ(table[i].name.mac, kSpecialCases[i].mac) << kSpecialCases[i].name;
    }
}

TEST(SpecialKeys, OnlyTheKeyboardPage) {
    // The same usage ID on another page is another key.
    EXPECT_EQ(specialKeyName(PhysicalKey{0x50}), std::nullopt);
    EXPECT_EQ(specialKeyName(PhysicalKey{0x000C0050}), std::nullopt);
    // Usage ID 0x28 is Enter on the keyboard page; on this page it has no name and no layout text,
    // so the label is the general "Key".
    EXPECT_EQ(keyLabel(PhysicalKey{0x000C0028}, LabelStyle::mac), "Key");
}

// --- function keys -----------------------------------------------------------------------------

TEST(FunctionKeys, F1ToF24InBothStyles) {
    for (int n = 1; n <= 24; ++n) {
        // Two separate blocks: F12 is 0x3A + 11 = 0x45, then F13 starts again at 0x68 and F24 ends
        // at 0x68 + 11 = 0x73.
        const auto usageId = n <= 12 ? 0x3A + (n - 1) : 0x68 + (n - 13);
        const auto expected = "F" + std::to_string(n);
        EXPECT_EQ(keyLabel(key(usageId), LabelStyle::plain), expected);
        EXPECT_EQ(keyLabel(key(usageId), LabelStyle::mac), expected);
    }
}

TEST(FunctionKeys, NamedWhateverTheLayoutSays) {
    // The layout claims that F9 types "q", yet the function key name has to win.
    ScopedKeyboardLayout layout(
        std::make_shared<MapLayout>(std::map<std::int64_t, std::string>{{kF9.usage, "q"}}));
    EXPECT_EQ(keyLabel(kF9, LabelStyle::plain), "F9");
}

// An error of one at either block's edge would turn these keys into something like F0 or F25.
// Print Screen, right after F12, is left out of the checks because it has a name of its own.
TEST(FunctionKeys, NeighboursAreNotFunctionKeys) {
    // 0x39 Caps Lock, 0x46 Print Screen (special), 0x67 Keypad =, 0x74 Execute.
    EXPECT_EQ(keyLabel(key(0x39), LabelStyle::plain), "Key");
    EXPECT_EQ(keyLabel(key(0x67), LabelStyle::plain), "Key");
    EXPECT_EQ(keyLabel(key(0x74), LabelStyle::plain), "Key");
}

// --- keys through the layout -------------------------------------------------------------------

TEST(FallbackLayout, LettersUpperCased) {
    // No layout is installed by this test, so the fallback answers. IDs and letters run in step: i
    // = 10 gives 0x0E and "K".
    for (int i = 0; i < 26; ++i) {
        const std::string expected(1, static_cast<char>('A' + i));
        EXPECT_EQ(keyLabel(key(0x04 + i), LabelStyle::plain), expected);
        EXPECT_EQ(keyLabel(key(0x04 + i), LabelStyle::mac), expected);
    }
}

TEST(FallbackLayout, DigitRow) {
    // Zero comes last, as on the key row: 0x1E is "1" and 0x1E + 9 = 0x27 is "0".
    const std::vector<std::string> digits = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(keyLabel(key(0x1E + i), LabelStyle::plain), digits[i]);
        EXPECT_EQ(keyLabel(key(0x1E + i), LabelStyle::mac), digits[i]);
    }
}

TEST(FallbackLayout, KnowsNothingElse) {
    // Punctuation, keypad, modifiers, the 102nd key: no text in the fallback, so "Key".
    for (const std::int64_t usageId : {0x2D, 0x33, 0x38, 0x57, 0x59, 0x64, 0x65, 0xE0, 0xE3}) {
        // The stream switches to hexadecimal so that a failure prints the usage ID the way it is
        // written in the list.
        EXPECT_EQ(keyLabel(key(usageId), LabelStyle::plain), "Key") << std::hex << usageId;
        EXPECT_EQ(keyLabel(key(usageId), LabelStyle::mac), "Key") << std::hex << usageId;
    }
}

TEST(UnknownKeys, LabelledKey) {
    // Covers the edges of the page, other pages and the extremes of a 64-bit integer, so any
    // number read from the settings gets a label. 0x00080016 carries the ID of S but must not be
    // shown as S.
    for (const auto k :
         {key(0x00), key(0x03), key(0xFF), key(0xFFFF), PhysicalKey{0}, PhysicalKey{0x00080016},
          PhysicalKey{0x000C00E9}, PhysicalKey{std::int64_t{1} << 40}, PhysicalKey{-1},
          PhysicalKey{INT64_MIN}, PhysicalKey{INT64_MAX}}) {
        EXPECT_EQ(keyLabel(k, LabelStyle::plain), "Key") << std::hex << k.usage;
        EXPECT_EQ(keyLabel(k, LabelStyle::mac), "Key") << std::hex << k.usage;
    }
    // An unknown key does not suppress its modifiers.
    EXPECT_EQ(formatHotKey(key(0xFFFF), {M::alt}, LabelStyle::plain), "Alt+Key");
    EXPECT_EQ(formatHotKey(key(0xFFFF), {M::alt}, LabelStyle::mac), "⌥Key");
}

struct TextCase {
    const char* name;
    std::string text;
    // A text of one character is upper-cased, even if that yields two letters as with the sharp s.
    // Longer texts stay unchanged, so "ab" does not become "AB", and an empty text counts as none
    // and gives "Key".
    std::string label;
};

class LayoutTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(LayoutTextTest, LabelOfTheTypedText) {
    const auto& c = GetParam();
    // This key has no special name, and the fallback has no text for it, so the label can come
    // from the installed layout alone.
    const PhysicalKey k = key(0x33);
    ScopedKeyboardLayout layout(
        std::make_shared<MapLayout>(std::map<std::int64_t, std::string>{{k.usage, c.text}}));
    // The text of a layout does not depend on the style, so both must give the same label.
    EXPECT_EQ(keyLabel(k, LabelStyle::plain), c.label);
    EXPECT_EQ(keyLabel(k, LabelStyle::mac), c.label);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    TextToLabel, LayoutTextTest,
    ::testing::Values(
        TextCase{"Empty", "", "Key"},
        TextCase{"AsciiLetter", "q", "Q"},
        TextCase{"AlreadyUpper", "Q", "Q"},
        TextCase{"Punctuation", ";", ";"},
        TextCase{"Umlaut", "ö", "Ö"},
        TextCase{"UUmlaut", "ü", "Ü"},
        TextCase{"Accent", "é", "É"},
        TextCase{"Cyrillic", "я", "Я"},
        TextCase{"Greek", "ς", "Σ"},
        // Qt's full case mapping: the sharp s has no one-letter capital, it becomes "SS".
        TextCase{"SharpS", "ß", "SS"},
        // One character made of two code points (o + combining diaeresis) is still one.
        TextCase{"Combining", "o\u0308", "O\u0308"},
        // One character outside the Basic Multilingual Plane (a surrogate pair in UTF-16).
        TextCase{"Deseret", "\U00010428", "\U00010400"},
        TextCase{"NoCaseScript", "ㅂ", "ㅂ"},
        // Longer labels stay as they are.
        TextCase{"TwoLetters", "ab", "ab"},
        TextCase{"Word", "menu", "menu"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(LayoutText, KeypadKeysGetTheirText) {
    // The keypad has no text in the fallback, where 0x57 is labelled "Key", but a layout that
    // knows these keys is followed.
    ScopedKeyboardLayout layout(std::make_shared<MapLayout>(std::map<std::int64_t, std::string>{
        {key(0x57).usage, "+"}, {key(0x5D).usage, "5"}, {key(0x55).usage, "*"}}));
    EXPECT_EQ(keyLabel(key(0x57), LabelStyle::plain), "+");
    EXPECT_EQ(keyLabel(key(0x5D), LabelStyle::plain), "5");
    EXPECT_EQ(formatHotKey(key(0x55), {M::control}, LabelStyle::plain), "Ctrl+*");
    EXPECT_EQ(formatHotKey(key(0x55), {M::control}, LabelStyle::mac), "⌃*");
}

TEST(LayoutText, LayoutIsAskedAtEveryCall) {
    // The same key is labelled before, during and after the layout change. A label remembered from
    // the first call would fail inside the block.
    EXPECT_EQ(keyLabel(key(0x33), LabelStyle::plain), "Key");
    {
        // Installed for the inner block alone; leaving the block puts the previous layout back.
        ScopedKeyboardLayout layout(std::make_shared<MapLayout>(
            std::map<std::int64_t, std::string>{{key(0x33).usage, "ö"}}));
        EXPECT_EQ(keyLabel(key(0x33), LabelStyle::plain), "Ö");
        EXPECT_EQ(formatHotKey(key(0x33), {M::control}, LabelStyle::plain), "Ctrl+Ö");
    }
    // Has to come after the closing brace, since the destructor of the scoped layout does the
    // restoring.
    EXPECT_EQ(keyLabel(key(0x33), LabelStyle::plain), "Key");
}

}  // namespace
}  // namespace pictavo
