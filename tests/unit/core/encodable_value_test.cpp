/*
 * Pins down how a dynamically typed value is built, read, compared and printed, and how its
 * insertion-ordered map behaves. The C++ type of a constructor argument selects the stored
 * alternative, and the typed accessors then answer only for that alternative, while asInteger and
 * asNumber accept several. Map lookup is tested alongside value equality, since keys are
 * themselves values and an int32 key can be found with an int64 of the same number. Most tests
 * walk a table of cases, with a trace naming the failing row where the table has names.
 */
#include "core/channel/encodable_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace pictavo {
namespace {

// One scoped and one unscoped enum, because only the unscoped kind converts implicitly to integers
// and so could slip into a numeric constructor.
enum class Plain { a };
enum Unscoped { kUnscoped };

// A pointer or an enum must not quietly become a bool or a double.
static_assert(!std::is_constructible_v<EncodableValue, int*>);
static_assert(!std::is_constructible_v<EncodableValue, const void*>);
static_assert(!std::is_constructible_v<EncodableValue, Plain>);
static_assert(!std::is_constructible_v<EncodableValue, Unscoped>);
// A std::vector moves its elements when it grows only if their move cannot throw; otherwise it
// copies copyable ones, which would be costly for nested lists and maps.
static_assert(std::is_nothrow_move_constructible_v<EncodableValue>);

// The static type decides, not the magnitude: an int64 holding 5 stays int64. Types narrower than
// int32 widen to it, while uint32 needs int64 because 4000000000 is above the int32 maximum of
// 2147483647. A vector of numbers becomes a typed list, distinct from the general list of mixed
// values.
TEST(EncodableValueTest, ConstructionPicksTheAlternative) {
    struct Case {
        const char* name;
        EncodableValue value;
        EncodableType type;
    };
    const std::string text = "text";
    const Case cases[] = {
        {"default", EncodableValue(), EncodableType::null},
        {"nullptr", EncodableValue(nullptr), EncodableType::null},
        {"true", EncodableValue(true), EncodableType::boolean},
        {"false", EncodableValue(false), EncodableType::boolean},
        {"int", EncodableValue(42), EncodableType::int32},
        {"short", EncodableValue(static_cast<short>(-3)), EncodableType::int32},
        {"uint8", EncodableValue(std::uint8_t{200}), EncodableType::int32},
        {"uint16", EncodableValue(std::uint16_t{65535}), EncodableType::int32},
        {"uint32", EncodableValue(std::uint32_t{4000000000u}), EncodableType::int64},
        {"int64 small", EncodableValue(std::int64_t{5}), EncodableType::int64},
        {"long long", EncodableValue(1LL << 40), EncodableType::int64},
        {"size_t", EncodableValue(std::size_t{7}), EncodableType::int64},
        {"double", EncodableValue(1.5), EncodableType::float64},
        {"float", EncodableValue(1.5f), EncodableType::float64},
        {"string literal", EncodableValue("x"), EncodableType::string},
        {"empty literal", EncodableValue(""), EncodableType::string},
        {"std::string", EncodableValue(text), EncodableType::string},
        {"string_view", EncodableValue(std::string_view("ab")), EncodableType::string},
        {"u8 literal", EncodableValue(u8"é"), EncodableType::string},
        {"uint8 list", EncodableValue(std::vector<std::uint8_t>{1}), EncodableType::uint8List},
        {"int32 list", EncodableValue(std::vector<std::int32_t>{1}), EncodableType::int32List},
        {"int64 list", EncodableValue(std::vector<std::int64_t>{1}), EncodableType::int64List},
        {"float64 list", EncodableValue(std::vector<double>{1}), EncodableType::float64List},
        {"float32 list", EncodableValue(std::vector<float>{1}), EncodableType::float32List},
        {"list", EncodableValue(EncodableList{1, "a"}), EncodableType::list},
        {"map", EncodableValue(EncodableMap{{"a", 1}}), EncodableType::map},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.type(), c.type) << encodableTypeName(c.value.type());
    }
}

// A pointer converts to bool by a built-in conversion, which overload resolution prefers over a
// user-defined conversion to std::string. The mutable buffer covers char* as well as const char*.
TEST(EncodableValueTest, StringLiteralIsAStringNotABool) {
    char buffer[] = "buf";
    EXPECT_EQ(EncodableValue(buffer), EncodableValue("buf"));
    EncodableValue value("x");
    ASSERT_TRUE(value.is<std::string>());
    EXPECT_EQ(*value.asString(), "x");
    EXPECT_FALSE(value.is<bool>());
    // The accented letter is one character but two bytes in UTF-8, C3 A9, and both must be stored
    // unchanged.
    EXPECT_EQ(*EncodableValue(u8"é").asString(), "\xC3\xA9");
}

TEST(EncodableValueTest, IntegerConversionsKeepTheNumber) {
    EXPECT_EQ(*EncodableValue(std::uint32_t{4000000000u}).as<std::int64_t>(), 4000000000);
    EXPECT_EQ(*EncodableValue(std::uint8_t{200}).as<std::int32_t>(), 200);
    // Half of the uint64 maximum, rounded down, is 2^63 - 1, exactly the largest int64, so it
    // still fits. The full maximum must throw instead of wrapping to -1.
    EXPECT_EQ(*EncodableValue(std::numeric_limits<std::uint64_t>::max() / 2).as<std::int64_t>(),
              std::numeric_limits<std::int64_t>::max());
    EXPECT_THROW((void)EncodableValue(std::numeric_limits<std::uint64_t>::max()),
                 std::out_of_range);
}

TEST(EncodableValueTest, TypedAccessors) {
    EncodableValue number(42);
    ASSERT_NE(number.as<std::int32_t>(), nullptr);
    EXPECT_EQ(*number.as<std::int32_t>(), 42);
    // as<T>() matches the stored alternative exactly and never widens, so an int32 read as int64
    // gives null. Callers that accept either width use asInteger.
    EXPECT_EQ(number.as<std::int64_t>(), nullptr);
    EXPECT_EQ(number.as<std::string>(), nullptr);
    EXPECT_FALSE(number.isNull());
    EXPECT_TRUE(EncodableValue().isNull());

    EncodableValue list(EncodableList{1, 2});
    // The pointer refers to the list inside the value, so the push changes the value itself, as
    // the comparison on the next line shows.
    list.as<EncodableList>()->push_back("three");
    EXPECT_EQ(list, EncodableValue(EncodableList{1, 2, "three"}));

    EXPECT_EQ(EncodableValue(true).asBool(), true);
    // An integer 1 is not taken for true; the result is empty, which callers can tell apart from a
    // stored false.
    EXPECT_EQ(EncodableValue(1).asBool(), std::nullopt);
    EXPECT_NE(EncodableValue(EncodableMap{}).asMap(), nullptr);
    EXPECT_EQ(EncodableValue(EncodableMap{}).asList(), nullptr);
}

// asInteger accepts both integer widths but refuses a double, even though asNumber accepts all
// three. Neither parses text or converts a bool, so the string "1" and true give nothing. The
// int64 case, 2^40 = 1099511627776, is exactly representable as a double, so the comparison needs
// no tolerance.
TEST(EncodableValueTest, AnyIntegerAndAnyNumber) {
    struct Case {
        const char* name;
        EncodableValue value;
        std::optional<std::int64_t> integer;
        std::optional<double> number;
    };
    const Case cases[] = {
        {"int32", EncodableValue(-7), -7, -7.0},
        {"int64", EncodableValue(std::int64_t{1} << 40), std::int64_t{1} << 40, 1099511627776.0},
        {"double", EncodableValue(2.5), std::nullopt, 2.5},
        {"string", EncodableValue("1"), std::nullopt, std::nullopt},
        {"bool", EncodableValue(true), std::nullopt, std::nullopt},
        {"null", EncodableValue(), std::nullopt, std::nullopt},
        {"int32 list", EncodableValue(std::vector<std::int32_t>{1}), std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.asInteger(), c.integer);
        EXPECT_EQ(c.value.asNumber(), c.number);
    }
}

// Integers compare by number across widths, and this carries into nested lists. No other types
// mix: 5 differs from 5.0, and an int32 list differs from an int64 list with the same contents.
// Doubles follow IEEE rules, so 0.0 equals -0.0 and NaN does not equal itself. Maps compare entry
// by entry in order, so the same pairs in another order are unequal.
TEST(EncodableValueTest, Equality) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        EncodableValue a;
        EncodableValue b;
        bool equal;
    };
    const Case cases[] = {
        {"null", EncodableValue(), EncodableValue(nullptr), true},
        {"int32 and int64 of one number", EncodableValue(5), EncodableValue(std::int64_t{5}), true},
        {"int32 and int64 differ", EncodableValue(5), EncodableValue(std::int64_t{6}), false},
        {"int and double", EncodableValue(5), EncodableValue(5.0), false},
        {"bool and int", EncodableValue(true), EncodableValue(1), false},
        {"null and false", EncodableValue(), EncodableValue(false), false},
        {"strings", EncodableValue("a"), EncodableValue(std::string("a")), true},
        {"string and uint8 list", EncodableValue("a"),
         EncodableValue(std::vector<std::uint8_t>{'a'}), false},
        {"int32 list and int64 list", EncodableValue(std::vector<std::int32_t>{1}),
         EncodableValue(std::vector<std::int64_t>{1}), false},
        {"zeros", EncodableValue(0.0), EncodableValue(-0.0), true},
        {"NaN", EncodableValue(nan), EncodableValue(nan), false},
        {"lists", EncodableValue(EncodableList{1, "a", EncodableList{}}),
         EncodableValue(EncodableList{std::int64_t{1}, "a", EncodableList{}}), true},
        {"list lengths", EncodableValue(EncodableList{1}), EncodableValue(EncodableList{1, 1}),
         false},
        {"maps", EncodableValue(EncodableMap{{"a", 1}, {"b", 2}}),
         EncodableValue(EncodableMap{{"a", 1}, {"b", 2}}), true},
        {"map order matters", EncodableValue(EncodableMap{{"a", 1}, {"b", 2}}),
         EncodableValue(EncodableMap{{"b", 2}, {"a", 1}}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a == c.b, c.equal);
        // Comparing in both directions catches a mixed-width rule that is implemented for one
        // operand order only.
        EXPECT_EQ(c.b == c.a, c.equal);
        EXPECT_EQ(c.a != c.b, !c.equal);
    }
}

// The keys are neither sorted nor grouped by type: the integer 7 stays third, between two strings.
TEST(EncodableMapTest, KeepsInsertionOrder) {
    EncodableMap map;
    map.set("zebra", 1);
    map.set("apple", 2);
    map.set(7, "seven");
    map.set("mango", 3);
    std::vector<EncodableValue> keys;
    for (const auto& [key, value] : map) {
        keys.push_back(key);
    }
    EXPECT_EQ(keys, (std::vector<EncodableValue>{"zebra", "apple", 7, "mango"}));
}

// set looks for the key and overwrites its value without moving the entry. append skips that
// search, so it can leave duplicates, and callers must know the key is new if they want unique
// keys.
TEST(EncodableMapTest, SetReplacesInPlaceAndAppendDoesNotLook) {
    EncodableMap map{{"a", 1}, {"b", 2}};
    map.set("a", 10);
    EXPECT_EQ(map, (EncodableMap{{"a", 10}, {"b", 2}}));
    EXPECT_EQ(map.size(), 2u);

    map.append("a", 20);
    EXPECT_EQ(map.size(), 3u);
    EXPECT_EQ(*map.find("a"), EncodableValue(10));  // the first entry answers

    // Erasing removes each entry with the key, both the 10 and the appended 20, and returns how
    // many went.
    EXPECT_EQ(map.erase("a"), 2u);
    EXPECT_EQ(map, (EncodableMap{{"b", 2}}));

    // A repeated key in an initializer list keeps the first position and the last value.
    EXPECT_EQ((EncodableMap{{"x", 1}, {"y", 2}, {"x", 3}}), (EncodableMap{{"x", 3}, {"y", 2}}));
}

TEST(EncodableMapTest, LookupByStringAndByValue) {
    EncodableMap map{{"path", "/tmp/a.mp4"}, {1, "one"}, {EncodableList{1}, true}};
    ASSERT_NE(map.find("path"), nullptr);
    EXPECT_EQ(*map.find("path")->asString(), "/tmp/a.mp4");
    EXPECT_EQ(map.find("missing"), nullptr);
    // Text never matches a numeric key, so "1" misses the entry stored under the integer 1.
    EXPECT_EQ(map.find("1"), nullptr);
    ASSERT_NE(map.find(EncodableValue(1)), nullptr);
    // The key was stored as int32, yet an int64 finds it, because lookup agrees with value
    // equality.
    EXPECT_EQ(*map.find(EncodableValue(std::int64_t{1})), EncodableValue("one"));
    EXPECT_EQ(*map.find(EncodableValue(EncodableList{1})), EncodableValue(true));
    EXPECT_TRUE(map.contains("path"));
    EXPECT_FALSE(map.contains("Path"));

    *map.find("path") = "/tmp/b.mp4";
    EXPECT_EQ(*map.find("path"), EncodableValue("/tmp/b.mp4"));

    // Indexing with an absent key creates an entry at the end, so it is unsuitable for a mere
    // presence check; contains and find leave the map alone.
    map["fresh"] = 5;
    EXPECT_EQ(map.entries().back().first, EncodableValue("fresh"));
    EXPECT_EQ(map.entries().back().second, EncodableValue(5));
}

// Looking up a key on something other than a map gives null instead of throwing, so call arguments
// can be probed without testing their type first. A string is not searched for its own text.
TEST(EncodableValueTest, FindOnAValue) {
    EncodableValue arguments(EncodableMap{{"enabled", true}});
    ASSERT_NE(arguments.find("enabled"), nullptr);
    EXPECT_EQ(arguments.find("enabled")->asBool(), true);
    EXPECT_EQ(arguments.find("other"), nullptr);
    EXPECT_EQ(EncodableValue("enabled").find("enabled"), nullptr);
    EXPECT_EQ(EncodableValue().find("enabled"), nullptr);
}

// The text keeps types apart: an int64 carries an L suffix and typed lists a prefix such as u8 or
// f32. Inside strings a quote is escaped and a newline becomes \x0a. Long lists are cut after 32
// elements with the remainder counted, so 40 zeros print 32 and then "8 more".
TEST(EncodableValueTest, DebugString) {
    struct Case {
        EncodableValue value;
        std::string text;
    };
    const Case cases[] = {
        {EncodableValue(), "null"},
        {EncodableValue(false), "false"},
        {EncodableValue(-3), "-3"},
        {EncodableValue(std::int64_t{1} << 40), "1099511627776L"},
        {EncodableValue(0.5), "0.5"},
        {EncodableValue("a\"b\n"), "\"a\\\"b\\x0a\""},
        {EncodableValue(std::vector<std::uint8_t>{1, 255}), "u8[1, 255]"},
        {EncodableValue(std::vector<float>{1.5f}), "f32[1.5]"},
        {EncodableValue(EncodableMap{{"a", EncodableList{1, "x"}}}), "{\"a\": [1, \"x\"]}"},
        {EncodableValue(std::vector<std::uint8_t>(40, 0)),
         "u8[0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
         "0, 0, 0, 0, … 8 more]"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toDebugString(c.value), c.text);
    }
}

}  // namespace
}  // namespace pictavo
