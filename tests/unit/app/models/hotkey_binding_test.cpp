/*
 * Checks how a single shortcut, a key usage plus a list of modifiers, is read from JSON, written,
 * compared, hashed and labelled. Reading has three outcomes: a binding, none when there is no
 * usable usage, and a SettingsFormatError when the usage is fine but the modifiers have a wrong
 * type. The stored list keeps its order and repeats, while equality and hash treat it as a set, so
 * tests of the stored list compare key and modifiers separately instead of using the equality
 * operator.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "app/models/hotkey_binding.h"
#include "app/models/hotkey_preset.h"
#include "app/models/settings_format_error.h"
#include "app/services/key_labels.h"
#include "app/services/keyboard_layout_service.h"

namespace pictavo {
namespace {

using M = HotKeyModifier;

HotKeyBinding binding(std::int64_t usage, std::vector<HotKeyModifier> modifiers) {
    return HotKeyBinding(PhysicalKey{usage}, std::move(modifiers));
}

// One JSON text and what it must read as; nullopt stands for "no binding", not for an error. The
// name becomes part of the test name, so it must be unique and hold only letters, digits or
// underscores.
struct ReadCase {
    const char* name;
    const char* json;
    std::optional<HotKeyBinding> expected;
};

class HotKeyBindingRead : public testing::TestWithParam<ReadCase> {};

TEST_P(HotKeyBindingRead, GivesTheBindingOrNone) {
    const ReadCase& c = GetParam();
    const auto result = HotKeyBinding::fromJson(Json::parse(c.json));
    // Must be an ASSERT: once both sides agree, the check on result also covers the dereference of
    // c.expected below.
    ASSERT_EQ(result.has_value(), c.expected.has_value());
    if (result) {
        EXPECT_EQ(result->key(), c.expected->key());
        // Exactly the stored list, not just an equal set.
        EXPECT_EQ(result->modifiers(), c.expected->modifiers());
    }
}

// The usage is a signed 64-bit number with no check against known keys: 4294967296, which is 2^32,
// and -1 are both kept, while 9223372036854775808 is one too large and gives none. Modifier names
// are matched by exact case, and one that is not known becomes control, so ["hyper","shift"] reads
// as control, shift.
INSTANTIATE_TEST_SUITE_P(
    Cases, HotKeyBindingRead,
    testing::Values(
        // Not an object, or no integer "usage": none (and "modifiers" is not looked at).
        ReadCase{"null", "null", std::nullopt}, ReadCase{"string", R"("x")", std::nullopt},
        ReadCase{"number", "458779", std::nullopt}, ReadCase{"array", "[458779]", std::nullopt},
        ReadCase{"boolean", "true", std::nullopt}, ReadCase{"empty", "{}", std::nullopt},
        ReadCase{"usageNull", R"({"usage":null})", std::nullopt},
        ReadCase{"usageString", R"({"usage":"458779"})", std::nullopt},
        ReadCase{"usageFloat", R"({"usage":458779.0})", std::nullopt},
        ReadCase{"usageFraction", R"({"usage":1.5})", std::nullopt},
        ReadCase{"usageExponent", R"({"usage":4e5})", std::nullopt},
        ReadCase{"usageBool", R"({"usage":true})", std::nullopt},
        ReadCase{"usageArray", R"({"usage":[1]})", std::nullopt},
        ReadCase{"usageAboveInt64", R"({"usage":9223372036854775808})", std::nullopt},
        ReadCase{"usageMaxUnsigned", R"({"usage":18446744073709551615})", std::nullopt},
        ReadCase{"noUsageBadModifiers", R"({"modifiers":5})", std::nullopt},
        ReadCase{"badUsageBadModifiers", R"({"usage":"x","modifiers":[1]})", std::nullopt},
        // Valid bindings.
        ReadCase{"noModifiers", R"({"usage":458779})", binding(458779, {})},
        ReadCase{"modifiersNull", R"({"usage":458779,"modifiers":null})", binding(458779, {})},
        ReadCase{"modifiersEmpty", R"({"usage":458779,"modifiers":[]})", binding(458779, {})},
        ReadCase{"allNames",
                 R"({"usage":7,"modifiers":["shift","meta","fn","control","capsLock","alt"]})",
                 binding(7, {M::shift, M::meta, M::fn, M::control, M::capsLock, M::alt})},
        ReadCase{"orderAndRepeatsKept", R"({"usage":7,"modifiers":["alt","control","alt"]})",
                 binding(7, {M::alt, M::control, M::alt})},
        ReadCase{"unknownNameIsControl", R"({"usage":7,"modifiers":["hyper","shift"]})",
                 binding(7, {M::control, M::shift})},
        ReadCase{"wrongCaseIsControl", R"({"usage":7,"modifiers":["Alt"]})",
                 binding(7, {M::control})},
        ReadCase{"emptyNameIsControl", R"({"usage":7,"modifiers":[""]})", binding(7, {M::control})},
        ReadCase{"unknownUsageKept", R"({"usage":123456})", binding(123456, {})},
        ReadCase{"usageBeyond32Bits", R"({"usage":4294967296})", binding(4294967296, {})},
        ReadCase{"negativeUsage", R"({"usage":-1})", binding(-1, {})},
        ReadCase{"largestUsage", R"({"usage":9223372036854775807})",
                 binding(9223372036854775807, {})},
        ReadCase{"extraKeysIgnored", R"({"usage":7,"label":"X","modifiers":["alt"]})",
                 binding(7, {M::alt})}),
    [](const testing::TestParamInfo<ReadCase>& info) { return std::string(info.param.name); });

class HotKeyBindingBadModifiers : public testing::TestWithParam<const char*> {};

TEST_P(HotKeyBindingBadModifiers, IsAFormatError) {
    EXPECT_THROW(HotKeyBinding::fromJson(Json::parse(GetParam())), SettingsFormatError);
}

// Each input has the valid usage 7, since with a bad usage the result would be none and nothing
// would be thrown. A null element is an error although null for the whole list means no modifiers,
// and one wrong element spoils a list that starts well.
INSTANTIATE_TEST_SUITE_P(
    Cases, HotKeyBindingBadModifiers,
    testing::Values(R"({"usage":7,"modifiers":"alt"})", R"({"usage":7,"modifiers":{}})",
                    R"({"usage":7,"modifiers":{"0":"alt"}})", R"({"usage":7,"modifiers":1})",
                    R"({"usage":7,"modifiers":true})", R"({"usage":7,"modifiers":[1]})",
                    R"({"usage":7,"modifiers":[null]})", R"({"usage":7,"modifiers":["alt",true]})",
                    R"({"usage":7,"modifiers":[["alt"]]})"));

TEST(HotKeyBinding, WritesUsageThenModifiersInOrder) {
    EXPECT_EQ(binding(458773, {M::control, M::alt}).toJson().dump(),
              R"({"usage":458773,"modifiers":["control","alt"]})");
    // An empty list is still written as [], and the usage is not cut to 32 bits.
    EXPECT_EQ(binding(4294967296, {}).toJson().dump(), R"({"usage":4294967296,"modifiers":[]})");
    // Covers the spelling of the six names, including the capital L in "capsLock". The reader
    // replaces a name it does not know with control, so a change of spelling here would silently
    // alter saved shortcuts.
    EXPECT_EQ(
        binding(1, {M::alt, M::capsLock, M::control, M::fn, M::meta, M::shift}).toJson().dump(),
        R"({"usage":1,"modifiers":["alt","capsLock","control","fn","meta","shift"]})");
}

TEST(HotKeyBinding, RoundTripsThroughJson) {
    const HotKeyBinding original = binding(458771, {M::meta, M::shift, M::meta});
    const auto read = HotKeyBinding::fromJson(original.toJson());
    ASSERT_TRUE(read);
    // Comparing the bindings directly would miss a lost repeat, because meta, shift, meta equals
    // meta, shift.
    EXPECT_EQ(read->modifiers(), original.modifiers());
    EXPECT_EQ(read->key(), original.key());
}

struct EqualityCase {
    HotKeyBinding a;
    HotKeyBinding b;
    bool equal;
};

TEST(HotKeyBinding, EqualityIgnoresOrderAndRepeatsAndHashAgrees) {
    // The last row differs only by 2^32, so it fails if the usage is cut to 32 bits before
    // comparing.
    const std::vector<EqualityCase> cases = {
        {binding(7, {}), binding(7, {}), true},
        {binding(7, {M::control, M::alt}), binding(7, {M::alt, M::control}), true},
        {binding(7, {M::control, M::alt}), binding(7, {M::alt, M::control, M::alt}), true},
        {binding(7, {M::shift, M::shift}), binding(7, {M::shift}), true},
        {binding(7, {M::alt, M::control}), binding(8, {M::alt, M::control}), false},
        {binding(7, {M::alt}), binding(7, {M::alt, M::shift}), false},
        {binding(7, {M::alt}), binding(7, {}), false},
        {binding(7, {M::meta}), binding(7, {M::control}), false},
        {binding(7, {}), binding(7 + (1LL << 32), {}), false},
    };
    for (const EqualityCase& c : cases) {
        SCOPED_TRACE(c.a.toJson().dump() + " vs " + c.b.toJson().dump());
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.b == c.a, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
        // Only equal bindings must share a hash; unequal ones may collide, so nothing is asserted
        // for them. std::hash is checked as well because unordered containers use it.
        if (c.equal) {
            EXPECT_EQ(c.a.hash(), c.b.hash());
            EXPECT_EQ(std::hash<HotKeyBinding>{}(c.a), std::hash<HotKeyBinding>{}(c.b));
        }
    }
}

TEST(HotKeyBinding, WorksAsAHashSetKey) {
    std::unordered_set<HotKeyBinding> set;
    set.insert(binding(458773, {M::control, M::alt}));
    set.insert(binding(458773, {M::alt, M::control}));
    set.insert(binding(458773, {M::alt, M::control, M::control}));
    set.insert(binding(458771, {M::control, M::alt}));
    set.insert(binding(458773, {M::alt}));
    // Five inserts leave three entries: the first three are the same key with the same modifier
    // set, and the other two differ in key or in set.
    EXPECT_EQ(set.size(), 3u);
    EXPECT_TRUE(set.contains(binding(458773, {M::alt, M::control})));
}

TEST(HotKeyBinding, HashSeparatesDifferentBindings) {
    // Not required, but a hash that lumps everything together would make sets slow.
    std::unordered_set<std::size_t> hashes;
    // 40 usages with 3 modifier lists each make 120 bindings. More than 110 distinct hashes are
    // required, so up to 9 collisions are tolerated.
    for (std::int64_t usage = 458756; usage < 458756 + 40; ++usage) {
        hashes.insert(binding(usage, {}).hash());
        hashes.insert(binding(usage, {M::control}).hash());
        hashes.insert(binding(usage, {M::control, M::shift}).hash());
    }
    EXPECT_GT(hashes.size(), 110u);
}

TEST(HotKeyBinding, LabelIsFormatHotKey) {
    const std::vector<HotKeyBinding> bindings = {
        binding(458779, {M::alt}),
        binding(458773, {M::control, M::alt}),
        binding(0x70016, {M::meta, M::control, M::meta}),
        binding(123456, {}),
    };
    for (const HotKeyBinding& b : bindings) {
        // No label text is spelled out, so this checks that the two functions agree, not how a
        // label is worded. The inputs include a repeated modifier and a binding without modifiers.
        EXPECT_EQ(b.label(*currentKeyboardLayout()), formatHotKey(b.key(), b.modifiers()));
    }
}

}  // namespace
}  // namespace pictavo
