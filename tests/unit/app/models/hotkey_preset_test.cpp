// Capture-shortcut presets and the resolution of the settings into a hot key and its label.
#include "app/models/hotkey_preset.h"
#include "app/services/key_labels.h"
#include "app/services/keyboard_layout_service.h"

#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace pictavo {
namespace {

using M = HotKeyModifier;
using Mods = std::vector<HotKeyModifier>;

// Puts a usage ID on the keyboard page, so the result's usage field holds page and ID together and
// differs from the bare number passed in.
constexpr PhysicalKey key(std::int64_t usageId) {
    return PhysicalKey::keyboard(usageId);
}

// Letters follow the alphabet from 0x04: K is ten further on, 0x0E, and S eighteen, 0x16. The
// function keys start at 0x3A, so F9 is 0x3A + 8 = 0x42.
constexpr PhysicalKey kA = key(0x04);
constexpr PhysicalKey kK = key(0x0E);
constexpr PhysicalKey kS = key(0x16);
constexpr PhysicalKey kF9 = key(0x42);
constexpr PhysicalKey kF10 = key(0x43);

// Sets the preset id alone. The other fields keep their defaults, which hold no custom key, so
// whatever resolves from these settings comes from the id.
AppSettings withPreset(std::string id) {
    AppSettings::Fields fields;
    fields.hotKeyPresetId = std::move(id);
    return AppSettings(std::move(fields));
}

// The usage and the older key id are both optional integers, so swapping them still compiles. The
// usage comes first, the key id third, and the preset id is "custom" unless a test passes another
// one.
AppSettings custom(std::optional<std::int64_t> usage, std::vector<std::string> modifiers,
                   std::optional<std::int64_t> keyId = std::nullopt,
                   std::string presetId = "custom") {
    AppSettings::Fields fields;
    fields.hotKeyPresetId = std::move(presetId);
    fields.customHotKeyKeyId = keyId;
    fields.customHotKeyUsage = usage;
    fields.customHotKeyModifiers = std::move(modifiers);
    return AppSettings(std::move(fields));
}

// A version-4 UUID in its standard text form: lower-case hex, version nibble 4, variant 10xx.
bool isVersion4Uuid(const std::string& text) {
    // Static, so the pattern is compiled on the first call and reused; one test below alone calls
    // this a hundred times.
    static const std::regex form(
        "^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
    return std::regex_match(text, form);
}

// Takes an optional so that the result of resolveHotKey and the plain HotKey from toHotKey can
// both be passed. Modifiers are compared as lists, so order and duplicates count.
void expectHotKey(const std::optional<HotKey>& hotKey, PhysicalKey expectedKey,
                  const Mods& expectedModifiers) {
    // A failed ASSERT leaves just this helper, before the empty optional is dereferenced; the
    // calling test carries on.
    ASSERT_TRUE(hotKey.has_value());
    EXPECT_EQ(hotKey->key, expectedKey);
    EXPECT_EQ(hotKey->modifiers, expectedModifiers);
    EXPECT_EQ(hotKey->scope, HotKeyScope::system);
    // The identifier is new for every hot key, so its form is checked instead of a fixed value.
    EXPECT_TRUE(isVersion4Uuid(hotKey->identifier)) << hotKey->identifier;
}

// --- the presets -----------------------------------------------------------------------------

struct PresetCase {
    // Also becomes the suffix of the test name, so it must be unique and made of letters, digits
    // and underscores.
    const char* id;
    PhysicalKey key;
    Mods modifiers;
    const char* mac;
    const char* plain;
};

// The row order is part of the expectation, because the first test compares this table with
// hotKeyPresets() index by index.
const std::vector<PresetCase> kPresetCases = {
    {"ctrl_shift_s", kS, {M::control, M::shift}, "⌃⇧S", "Ctrl+Shift+S"},
    {"ctrl_shift_a", kA, {M::control, M::shift}, "⌃⇧A", "Ctrl+Shift+A"},
    {"ctrl_alt_s", kS, {M::control, M::alt}, "⌃⌥S", "Ctrl+Alt+S"},
    {"f9", kF9, {}, "F9", "F9"},
    {"f10", kF10, {}, "F10", "F10"},
};

TEST(HotKeyPresets, TheFiveInOrder) {
    const auto& presets = hotKeyPresets();
    // Must stop the test on a mismatch: the loop runs to the size of the presets and would read
    // past the end of the case table if that were shorter.
    ASSERT_EQ(presets.size(), kPresetCases.size());
    for (std::size_t i = 0; i < presets.size(); ++i) {
        const auto& c = kPresetCases[i];
        EXPECT_EQ(presets[i].id, c.id);
        EXPECT_EQ(presets[i].key, c.key) << c.id;
        EXPECT_EQ(presets[i].modifiers, c.modifiers) << c.id;
        EXPECT_EQ(presets[i].label(*currentKeyboardLayout(), LabelStyle::mac), c.mac) << c.id;
        EXPECT_EQ(presets[i].label(*currentKeyboardLayout(), LabelStyle::plain), c.plain) << c.id;
        // Without a style argument the platform's own style applies, which here is the plain one.
        EXPECT_EQ(presets[i].label(*currentKeyboardLayout()), c.plain) << c.id;
    }
}

class PresetTest : public ::testing::TestWithParam<PresetCase> {};

TEST_P(PresetTest, ById) {
    const auto& c = GetParam();
    const auto& preset = HotKeyPreset::byId(c.id);
    EXPECT_EQ(preset.id, c.id);
    // Compares addresses: two lookups must return a reference to the same stored preset, not to a
    // copy that merely looks equal.
    EXPECT_EQ(&preset, &HotKeyPreset::byId(c.id));
}

TEST_P(PresetTest, ToHotKey) {
    const auto& c = GetParam();
    expectHotKey(HotKeyPreset::byId(c.id).toHotKey(), c.key, c.modifiers);
}

// Expects the same hot key as the test above, but goes through the settings, so the lookup by the
// stored id is covered too.
TEST_P(PresetTest, Resolves) {
    const auto& c = GetParam();
    expectHotKey(resolveHotKey(withPreset(c.id)), c.key, c.modifiers);
}

TEST_P(PresetTest, ResolvedLabel) {
    const auto& c = GetParam();
    EXPECT_EQ(resolveHotKeyLabel(withPreset(c.id), LabelStyle::mac), c.mac);
    EXPECT_EQ(resolveHotKeyLabel(withPreset(c.id), LabelStyle::plain), c.plain);
}

TEST_P(PresetTest, CustomKeyIgnoredUnlessCustomIsChosen) {
    const auto& c = GetParam();
    // Stores a complete Meta+K next to a preset id. For the "f9" row the result must still be F9
    // without modifiers.
    const auto settings = custom(kK.usage, {"meta"}, std::nullopt, c.id);
    expectHotKey(resolveHotKey(settings), c.key, c.modifiers);
    EXPECT_EQ(resolveHotKeyLabel(settings, LabelStyle::plain), c.plain);
    // The recorded label and the test of a custom key do not look at the preset id.
    EXPECT_EQ(recordedHotKeyLabel(settings, LabelStyle::plain), "Super+K");
    EXPECT_TRUE(hasCustomHotKey(settings));
}

INSTANTIATE_TEST_SUITE_P(Presets, PresetTest, ::testing::ValuesIn(kPresetCases),
                         [](const auto& info) { return std::string(info.param.id); });

TEST(HotKeyPresets, UnknownIdsGiveTheFirstPreset) {
    // The near misses show that ids match exactly: case, a trailing space and other separators all
    // count. "none" and "custom" are no presets either, so resolveHotKey has to handle those two
    // itself instead of relying on this lookup.
    for (const char* id : {"", "none", "custom", "F9", "ctrl_shift_s ", "ctrl+shift+s", "f11"}) {
        EXPECT_EQ(&HotKeyPreset::byId(id), &hotKeyPresets().front()) << id;
    }
}

// --- resolveHotKey -----------------------------------------------------------------------------

TEST(ResolveHotKey, NoneGivesNoHotKey) {
    // "none" switches the shortcut off, which differs from an unknown id: that one falls back to
    // the first preset.
    EXPECT_EQ(resolveHotKey(withPreset("none")), std::nullopt);
    // Even with a usable custom key.
    EXPECT_EQ(resolveHotKey(custom(kK.usage, {"meta"}, std::nullopt, "none")), std::nullopt);
}

TEST(ResolveHotKey, UnknownPresetIdGivesCtrlShiftS) {
    // "NONE" must not be read as "none", or the result would be empty instead of Ctrl+Shift+S.
    for (const char* id : {"", "ctrl_shift_z", "NONE", "Custom", "f12"}) {
        expectHotKey(resolveHotKey(withPreset(id)), kS, {M::control, M::shift});
    }
}

TEST(ResolveHotKey, DefaultSettingsGiveCtrlShiftS) {
    expectHotKey(resolveHotKey(AppSettings()), kS, {M::control, M::shift});
}

// The hot key keeps the order in which the names were stored. Sorting belongs to the labels, which
// show both of these lists as Shift+Super+K.
TEST(ResolveHotKey, CustomKeepsStoredModifierOrder) {
    expectHotKey(resolveHotKey(custom(kK.usage, {"meta", "shift"})), kK, {M::meta, M::shift});
    expectHotKey(resolveHotKey(custom(kK.usage, {"shift", "meta"})), kK, {M::shift, M::meta});
}

// Eight names give eight modifiers. "super" is not a known name and "Meta" differs in case from
// "meta", so both become control, at the places where they stood.
TEST(ResolveHotKey, CustomKeepsDuplicatesAndReadsUnknownNamesAsControl) {
    expectHotKey(
        resolveHotKey(custom(
            kA.usage, {"shift", "super", "shift", "alt", "control", "capsLock", "fn", "Meta"})),
        kA, {M::shift, M::control, M::shift, M::alt, M::control, M::capsLock, M::fn, M::control});
}

TEST(ResolveHotKey, CustomWithoutModifiers) {
    expectHotKey(resolveHotKey(custom(kF9.usage, {})), kF9, {});
}

TEST(ResolveHotKey, CustomUsageUnknownToEveryTableStillCarriesItsNumber) {
    // A usage that is present counts as a key whatever its value, even 0 or a negative number;
    // just the empty optional means no key. The value 1 << 40 does not fit in 32 bits, so it would
    // expose a narrowing on the way.
    for (const std::int64_t usage : {std::int64_t{0x00070FFF}, std::int64_t{0x000C00E9},
                                     std::int64_t{0}, std::int64_t{-5}, std::int64_t{1} << 40}) {
        expectHotKey(resolveHotKey(custom(usage, {"alt"})), PhysicalKey{usage}, {M::alt});
    }
}

TEST(ResolveHotKey, CustomWithoutUsableKeyGivesCtrlShiftS) {
    expectHotKey(resolveHotKey(custom(std::nullopt, {})), kS, {M::control, M::shift});
    // Modifiers alone do not make a shortcut.
    expectHotKey(resolveHotKey(custom(std::nullopt, {"meta", "alt"})), kS, {M::control, M::shift});
}

TEST(ResolveHotKey, CustomWithOnlyAKnownLegacyKeyId) {
    // The older key id is a character code, here mapped to the physical key: 'k' gives the K key
    // and '/' gives usage ID 0x38.
    expectHotKey(resolveHotKey(custom(std::nullopt, {"alt"}, std::int64_t{'k'})), kK, {M::alt});
    // Resolution accepts a bare character key without modifiers; asking for a modifier is a rule
    // of the recorder, not of this step.
    expectHotKey(resolveHotKey(custom(std::nullopt, {}, std::int64_t{'/'})), key(0x38), {});
}

TEST(ResolveHotKey, CustomWithOnlyAnUnknownLegacyKeyIdGivesCtrlShiftS) {
    // Letters are known by their lower-case code, so 'K' finds nothing although 'k' does. The
    // fallback replaces the whole shortcut: the stored alt is dropped and the result is
    // Ctrl+Shift+S, not Alt+S.
    for (const std::int64_t keyId :
         {std::int64_t{'K'}, std::int64_t{'!'}, std::int64_t{0x100000008}, std::int64_t{-1}}) {
        expectHotKey(resolveHotKey(custom(std::nullopt, {"alt"}, keyId)), kS,
                     {M::control, M::shift});
    }
}

TEST(ResolveHotKey, UsageWinsOverLegacyKeyId) {
    // With both present, the key id 'k' is ignored and the usage for A decides.
    expectHotKey(resolveHotKey(custom(kA.usage, {"shift"}, std::int64_t{'k'})), kA, {M::shift});
}

TEST(ResolveHotKey, EveryResolutionGetsANewVersion4Identifier) {
    const auto settings = custom(kK.usage, {"meta", "shift"});
    // One set for both kinds, so an identifier shared between a preset and a custom key would fail
    // as well. Fifty rounds add a hundred entries.
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        const auto preset = resolveHotKey(withPreset("f9"));
        const auto customKey = resolveHotKey(settings);
        // Has to be an ASSERT, as the lines below dereference both optionals.
        ASSERT_TRUE(preset && customKey);
        EXPECT_TRUE(isVersion4Uuid(preset->identifier)) << preset->identifier;
        EXPECT_TRUE(isVersion4Uuid(customKey->identifier)) << customKey->identifier;
        // insert() reports false in second when the value was already in the set, which is how a
        // repeated identifier shows up.
        EXPECT_TRUE(seen.insert(preset->identifier).second);
        EXPECT_TRUE(seen.insert(customKey->identifier).second);
    }
    const auto first = HotKeyPreset::byId("f10").toHotKey();
    const auto second = HotKeyPreset::byId("f10").toHotKey();
    EXPECT_NE(first.identifier, second.identifier);
}

TEST(Uuid, CheckRejectsOtherForms) {
    // Tests the helper itself, since the identifier checks above depend on it. The third group,
    // 469f, starts with the version 4, and the fourth, a165, starts with a, binary 1010, which
    // fits the variant 10xx.
    EXPECT_TRUE(isVersion4Uuid("0f8fad5b-d9cb-469f-a165-70867728950e"));
    EXPECT_FALSE(isVersion4Uuid("{0f8fad5b-d9cb-469f-a165-70867728950e}"));
    EXPECT_FALSE(isVersion4Uuid("0f8fad5b-d9cb-169f-a165-70867728950e"));  // version 1
    EXPECT_FALSE(isVersion4Uuid("0f8fad5b-d9cb-469f-c165-70867728950e"));  // variant 110x
    EXPECT_FALSE(isVersion4Uuid("0F8FAD5B-D9CB-469F-A165-70867728950E"));
}

// --- labels of the settings --------------------------------------------------------------------

struct SettingsLabelCase {
    // Used as the test name suffix, so it must be unique and free of spaces and punctuation.
    const char* name;
    AppSettings settings;
    const char* mac;
    const char* plain;
};

class ResolveLabelTest : public ::testing::TestWithParam<SettingsLabelCase> {};

TEST_P(ResolveLabelTest, BothStyles) {
    const auto& c = GetParam();
    EXPECT_EQ(resolveHotKeyLabel(c.settings, LabelStyle::mac), c.mac);
    EXPECT_EQ(resolveHotKeyLabel(c.settings, LabelStyle::plain), c.plain);
}

// Labels drop duplicates and use a fixed order, unlike the hot key itself: meta, control, meta
// with K reads Ctrl+Super+K. Settings without a usable custom key show the label of the first
// preset, while "none" shows the word None even when a custom key is stored.
INSTANTIATE_TEST_SUITE_P(
    Settings, ResolveLabelTest,
    ::testing::Values(
        SettingsLabelCase{"None", withPreset("none"), "None", "None"},
        SettingsLabelCase{"UnknownPreset", withPreset("whatever"), "⌃⇧S", "Ctrl+Shift+S"},
        SettingsLabelCase{"EmptyPreset", withPreset(""), "⌃⇧S", "Ctrl+Shift+S"},
        SettingsLabelCase{"Default", AppSettings(), "⌃⇧S", "Ctrl+Shift+S"},
        SettingsLabelCase{"CustomMetaShiftK", custom(kK.usage, {"meta", "shift"}), "⇧⌘K",
                          "Shift+Super+K"},
        SettingsLabelCase{"CustomMetaControlMeta", custom(kK.usage, {"meta", "control", "meta"}),
                          "⌃⌘K", "Ctrl+Super+K"},
        SettingsLabelCase{"CustomSuperIsControl", custom(kK.usage, {"super"}), "⌃K", "Ctrl+K"},
        SettingsLabelCase{"CustomAltPageDown", custom(key(0x4E).usage, {"alt"}), "⌥⇟", "Alt+PgDn"},
        SettingsLabelCase{"CustomNumLock", custom(key(0x53).usage, {}), "Clear", "NumLk"},
        SettingsLabelCase{"CustomF10", custom(kF10.usage, {}), "F10", "F10"},
        SettingsLabelCase{"CustomUnknownUsage", custom(0x00070FFF, {"shift"}), "⇧Key", "Shift+Key"},
        SettingsLabelCase{"CustomWithoutKey", custom(std::nullopt, {"meta"}), "⌃⇧S",
                          "Ctrl+Shift+S"},
        SettingsLabelCase{"CustomLegacyKeyId", custom(std::nullopt, {"control"}, 'k'), "⌃K",
                          "Ctrl+K"},
        SettingsLabelCase{"CustomUnknownLegacyKeyId", custom(std::nullopt, {"alt"}, 'K'), "⌃⇧S",
                          "Ctrl+Shift+S"},
        SettingsLabelCase{"NoneWinsOverCustomKey", custom(kK.usage, {"meta"}, std::nullopt, "none"),
                          "None", "None"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RecordedHotKeyLabel, NoneWithoutACustomKey) {
    EXPECT_EQ(recordedHotKeyLabel(AppSettings(), LabelStyle::mac), std::nullopt);
    // Modifiers without a key give no recorded label, whereas resolveHotKeyLabel shows
    // Ctrl+Shift+S for the same settings.
    EXPECT_EQ(recordedHotKeyLabel(custom(std::nullopt, {"meta"}), LabelStyle::plain), std::nullopt);
    EXPECT_EQ(recordedHotKeyLabel(custom(std::nullopt, {"meta"}, '!'), LabelStyle::plain),
              std::nullopt);
}

TEST(RecordedHotKeyLabel, TheCustomKeyWithItsModifiers) {
    const auto settings = custom(kK.usage, {"shift", "meta"});
    EXPECT_EQ(recordedHotKeyLabel(settings, LabelStyle::mac), "⇧⌘K");
    EXPECT_EQ(recordedHotKeyLabel(settings, LabelStyle::plain), "Shift+Super+K");
    EXPECT_EQ(recordedHotKeyLabel(settings), "Shift+Super+K");
    // The older key id is enough for a label: '5' stands for the digit key.
    EXPECT_EQ(recordedHotKeyLabel(custom(std::nullopt, {}, '5'), LabelStyle::mac), "5");
}

TEST(HasCustomHotKey, WhetherTheSettingsHoldAUsableKey) {
    EXPECT_FALSE(hasCustomHotKey(AppSettings()));
    EXPECT_FALSE(hasCustomHotKey(custom(std::nullopt, {"meta"})));
    // Upper-case 'A' is not a known key id, but lower-case 'a' on the next line is.
    EXPECT_FALSE(hasCustomHotKey(custom(std::nullopt, {}, 'A')));
    EXPECT_TRUE(hasCustomHotKey(custom(std::nullopt, {}, 'a')));
    EXPECT_TRUE(hasCustomHotKey(custom(kS.usage, {})));
    // A stored usage is enough, even one that has no name and is labelled Key.
    EXPECT_TRUE(hasCustomHotKey(custom(0x00070FFF, {})));
    EXPECT_TRUE(hasCustomHotKey(custom(kS.usage, {}, std::nullopt, "f9")));
}

}  // namespace
}  // namespace pictavo
