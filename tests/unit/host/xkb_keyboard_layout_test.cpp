// Key texts from real xkeyboard-config keymaps (package xkb-data), and the labels they give.
#include "host/linux/xkb_keyboard_layout.h"

#include <memory>

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include "app/models/hotkey_preset.h"
#include "app/services/key_labels.h"
#include "app/services/keyboard_layout_service.h"
#include "unit/app/scoped_keyboard_layout.h"

namespace pictavo {
namespace {

using testutil::ScopedKeyboardLayout;

// The number is a USB HID keyboard usage, which names a position and not a letter: 0x1C types y
// under us and z under de.
constexpr PhysicalKey key(std::int64_t usageId) {
    return PhysicalKey::keyboard(usageId);
}

// Fields other than layout and variant keep their defaults. An unknown name gives null, so a test
// asserts on the result before it dereferences it.
std::shared_ptr<XkbKeyboardLayout> layoutNamed(const std::string& layout,
                                               const std::string& variant = {}) {
    XkbKeyboardLayout::Names names;
    names.layout = layout;
    names.variant = variant;
    return XkbKeyboardLayout::fromNames(names);
}

// An absent text means that the key types nothing printable, which is not the same as " ", the
// text of the space bar. The name becomes part of the test's name, so it must be unique and hold
// only characters that GoogleTest accepts there.
struct TextCase {
    const char* name;
    const char* layout;
    std::int64_t usageId;
    std::optional<std::string> text;
};

class XkbTextTest : public ::testing::TestWithParam<TextCase> {};

// Builds a fresh keymap for each case, so no case depends on another. The fatal assertion stops
// the case before a null layout is dereferenced.
TEST_P(XkbTextTest, KeyText) {
    const auto& c = GetParam();
    const auto layout = layoutNamed(c.layout);
    ASSERT_NE(layout, nullptr) << c.layout;
    EXPECT_EQ(layout->keyText(key(c.usageId)), c.text);
}

// An empty optional and not an empty string: the comparison tells the two apart, so a layout that
// answered "" would fail.
const auto kNone = std::optional<std::string>();

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Keymaps, XkbTextTest,
    ::testing::Values(
        TextCase{"UsS", "us", 0x16, "s"},
        TextCase{"UsA", "us", 0x04, "a"},
        TextCase{"UsY", "us", 0x1C, "y"},
        TextCase{"UsDigit1", "us", 0x1E, "1"},
        TextCase{"UsDigit0", "us", 0x27, "0"},
        TextCase{"UsMinus", "us", 0x2D, "-"},
        TextCase{"UsSemicolon", "us", 0x33, ";"},
        TextCase{"UsGrave", "us", 0x35, "`"},
        TextCase{"UsSlash", "us", 0x38, "/"},
        TextCase{"UsSpace", "us", 0x2C, " "},
        // Keys that type nothing printable.
        TextCase{"UsF9", "us", 0x42, kNone},
        TextCase{"UsF13", "us", 0x68, kNone},
        TextCase{"UsEnter", "us", 0x28, kNone},
        TextCase{"UsEscape", "us", 0x29, kNone},
        TextCase{"UsBackspace", "us", 0x2A, kNone},
        TextCase{"UsTab", "us", 0x2B, kNone},
        TextCase{"UsDelete", "us", 0x4C, kNone},
        TextCase{"UsCapsLock", "us", 0x39, kNone},
        TextCase{"UsLeftCtrl", "us", 0xE0, kNone},
        TextCase{"UsRightMeta", "us", 0xE7, kNone},
        TextCase{"UsKeypadEnter", "us", 0x58, kNone},
        // Keypad keys: what they type with Num Lock on.
        TextCase{"UsKeypadPlus", "us", 0x57, "+"},
        TextCase{"UsKeypadStar", "us", 0x55, "*"},
        TextCase{"UsKeypad5", "us", 0x5D, "5"},
        TextCase{"UsKeypad0", "us", 0x62, "0"},
        TextCase{"UsKeypadDot", "us", 0x63, "."},
        // Unknown to the evdev table.
        TextCase{"UsUnknownUsage", "us", 0xFFFF, kNone},
        TextCase{"UsReservedUsage", "us", 0x03, kNone},
        // German: Y and Z swapped, umlauts, sharp s, dead keys, the 102nd key, keypad comma.
        TextCase{"DeUsageY", "de", 0x1C, "z"},
        TextCase{"DeUsageZ", "de", 0x1D, "y"},
        TextCase{"DeSemicolonKey", "de", 0x33, "ö"},
        TextCase{"DeApostropheKey", "de", 0x34, "ä"},
        TextCase{"DeLeftBraceKey", "de", 0x2F, "ü"},
        TextCase{"DeMinusKey", "de", 0x2D, "ß"},
        TextCase{"DeGraveKeyDeadCircumflex", "de", 0x35, "^"},
        TextCase{"DeEqualKeyDeadAcute", "de", 0x2E, "\u00B4"},
        TextCase{"De102nd", "de", 0x64, "<"},
        TextCase{"DeKeypadDecimal", "de", 0x63, ","},
        TextCase{"DeF9", "de", 0x42, kNone},
        // French: AZERTY, and the digit row types symbols.
        TextCase{"FrUsageQ", "fr", 0x14, "a"},
        TextCase{"FrUsageA", "fr", 0x04, "q"},
        TextCase{"FrUsageW", "fr", 0x1A, "z"},
        TextCase{"FrUsageSemicolon", "fr", 0x33, "m"},
        TextCase{"FrDigit1", "fr", 0x1E, "&"},
        TextCase{"FrDigit2", "fr", 0x1F, "é"},
        TextCase{"FrLeftBraceDeadCircumflex", "fr", 0x2F, "^"},
        // A layout without Latin letters.
        TextCase{"RuUsageS", "ru", 0x16, "ы"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST(XkbKeyboardLayout, UnknownLayoutGivesNone) {
    EXPECT_EQ(layoutNamed("no-such-layout"), nullptr);
}

// Plain us gives s for usage 0x16, so an o shows that the variant reached the keymap; were it
// dropped, the result would be s.
TEST(XkbKeyboardLayout, VariantIsHonoured) {
    const auto dvorak = layoutNamed("us", "dvorak");
    ASSERT_NE(dvorak, nullptr);
    EXPECT_EQ(dvorak->keyText(key(0x16)), "o");  // S position types o in Dvorak
}

// A comma-separated list makes one keymap with a group for each layout. Usage 0x1C is z in de and
// y in us, so z shows that the text is read from the first group.
TEST(XkbKeyboardLayout, FirstGroupOfSeveral) {
    XkbKeyboardLayout::Names names;
    names.layout = "de,us";
    const auto layout = XkbKeyboardLayout::fromNames(names);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->keyText(key(0x1C)), "z");
}

TEST(XkbKeyboardLayout, X11FactoryFailsWithoutAServer) {
    EXPECT_EQ(XkbKeyboardLayout::fromX11(nullptr), nullptr);
    // A connection that failed (no server behind the name): still no layout, no crash.
    xcb_connection_t* broken = xcb_connect("/nonexistent/pictavo-test:0", nullptr);
    // xcb_connect returns an object even when it fails, so null says nothing about success; the
    // error state has to be asked for separately.
    ASSERT_NE(broken, nullptr);
    ASSERT_NE(xcb_connection_has_error(broken), 0);
    EXPECT_EQ(XkbKeyboardLayout::fromX11(broken), nullptr);
    // A failed connection object must be released as well, and the test still owns it after
    // fromX11 has refused it.
    xcb_disconnect(broken);
}

// --- labels with the layout installed in the service ------------------------------------------

TEST(XkbLabels, GermanLayoutInstalled) {
    // The guard has to be a named variable: a temporary would be gone at the end of this
    // statement, and the labels below would be made without the German layout.
    ScopedKeyboardLayout installed(layoutNamed("de"));
    // The key text is the small ö, as the table above expects; the label shows it in upper case,
    // in both styles.
    EXPECT_EQ(keyLabel(key(0x33), LabelStyle::plain), "Ö");
    EXPECT_EQ(keyLabel(key(0x33), LabelStyle::mac), "Ö");
    EXPECT_EQ(keyLabel(key(0x1C), LabelStyle::plain), "Z");
    EXPECT_EQ(keyLabel(key(0x1D), LabelStyle::plain), "Y");
    EXPECT_EQ(keyLabel(key(0x35), LabelStyle::plain), "^");
    // A label can be longer than the key text, because the full upper-case form of this one letter
    // is two letters.
    EXPECT_EQ(keyLabel(key(0x2D), LabelStyle::plain), "SS");  // ß, upper-cased by Qt
    // The layout has no text for function keys, so these names don't come from it and stay the
    // same under any style tested here.
    EXPECT_EQ(keyLabel(key(0x42), LabelStyle::plain), "F9");
    EXPECT_EQ(keyLabel(key(0x42), LabelStyle::mac), "F9");
    EXPECT_EQ(keyLabel(key(0x73), LabelStyle::plain), "F24");
    // This is the catch-all label for a key that has neither a text nor a name of its own.
    EXPECT_EQ(keyLabel(key(0x39), LabelStyle::plain), "Key");  // Caps Lock types nothing
    EXPECT_EQ(keyLabel(key(0x63), LabelStyle::plain), ",");
    EXPECT_EQ(
        formatHotKey(key(0x33), {HotKeyModifier::control, HotKeyModifier::alt}, LabelStyle::plain),
        "Ctrl+Alt+Ö");
    // The mac style puts the modifier symbols directly before the key, while the plain style above
    // joins words with plus signs. The key part follows the layout in both.
    EXPECT_EQ(
        formatHotKey(key(0x1C), {HotKeyModifier::control, HotKeyModifier::shift}, LabelStyle::mac),
        "⌃⇧Z");
    // Special keys keep their table labels.
    EXPECT_EQ(keyLabel(key(0x53), LabelStyle::plain), "NumLk");
    EXPECT_EQ(keyLabel(key(0x53), LabelStyle::mac), "Clear");
}

// The labels follow what the key types and not its US position: usage 0x14 is Q on a US keyboard
// and reads A here, and the digit key 0x1F reads É.
TEST(XkbLabels, FrenchLayoutInstalled) {
    ScopedKeyboardLayout installed(layoutNamed("fr"));
    EXPECT_EQ(keyLabel(key(0x14), LabelStyle::plain), "A");
    EXPECT_EQ(keyLabel(key(0x1F), LabelStyle::plain), "É");
    EXPECT_EQ(keyLabel(key(0x43), LabelStyle::plain), "F10");
    // The presets name physical keys: ctrl_shift_a is the key at the US A position.
    EXPECT_EQ(HotKeyPreset::byId("ctrl_shift_a").label(*currentKeyboardLayout(), LabelStyle::plain),
              "Ctrl+Shift+Q");
}

TEST(XkbLabels, UsLayoutInstalled) {
    ScopedKeyboardLayout installed(layoutNamed("us"));
    EXPECT_EQ(keyLabel(key(0x16), LabelStyle::plain), "S");
    EXPECT_EQ(keyLabel(key(0x33), LabelStyle::plain), ";");
    // Keypad keys are labelled by their text alone, so keypad 5 reads the same as the 5 in the
    // digit row.
    EXPECT_EQ(keyLabel(key(0x57), LabelStyle::plain), "+");
    EXPECT_EQ(keyLabel(key(0x5D), LabelStyle::plain), "5");
    // Position and letter agree under us, so the preset's id and its label name the same letter,
    // unlike in the French test.
    EXPECT_EQ(HotKeyPreset::byId("ctrl_shift_s").label(*currentKeyboardLayout(), LabelStyle::plain),
              "Ctrl+Shift+S");
}

// The inner block ends the guard's life before the last two checks. Without a layout 0x33 falls
// back to the catch-all label, while 0x1C still gets its US letter.
TEST(XkbLabels, GuardLeavesTheFallbackBehind) {
    {
        ScopedKeyboardLayout installed(layoutNamed("de"));
        EXPECT_EQ(keyLabel(key(0x33), LabelStyle::plain), "Ö");
    }
    EXPECT_EQ(keyLabel(key(0x33), LabelStyle::plain), "Key");
    EXPECT_EQ(keyLabel(key(0x1C), LabelStyle::plain), "Y");
}

}  // namespace
}  // namespace pictavo
