/*
 * Holds parseSettingsJson to the result of Json::parse on valid texts, and to an empty optional on
 * malformed, trailing or too deeply nested ones. The nesting limit is an argument, so the boundary
 * can be probed with a small number. The last test builds one large object to pin down where a
 * repeated key ends up.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/services/settings_json_parser.h"

namespace pictavo {
namespace {

constexpr int kDepth = 8;

// The parser must build exactly what nlohmann's own parser builds, repeated keys included.
TEST(SettingsJsonParser, BuildsWhatNlohmannBuilds) {
    const std::vector<std::string> texts = {
        R"({"a":1,"b":[true,false,null],"c":{"d":"e"}})",
        R"({"a":1,"b":2,"a":3})",
        R"({"a":{"x":1},"b":0,"a":[2]})",
        R"({"a":{"k":1,"k":{"k":2}}})",
        R"([1,-2,3.5,1e3,18446744073709551615,"\u00e9\ud83d\ude00"])",
        R"({})",
        R"([])",
        "\xEF\xBB\xBF {\"a\" : [ ] }\n",
        R"("text")",
        R"(0)",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const auto parsed = parseSettingsJson(text, kDepth);
        ASSERT_TRUE(parsed);
        const Json expected = Json::parse(text);
        EXPECT_EQ(*parsed, expected);
        EXPECT_EQ(parsed->dump(), expected.dump()) << "keys keep nlohmann's order";
    }
}

TEST(SettingsJsonParser, RefusesWhatIsNotOneJsonValue) {
    for (const std::string text :
         {"", " ", "{", "{\"a\":}", "{} {}", "[1,]", "{'a':1}", "nul", "{\"a\":1}x", "\"\xff\""}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parseSettingsJson(text, kDepth), std::nullopt);
    }
}

TEST(SettingsJsonParser, NestingIsCountedFromTheTopLevel) {
    const auto nested = [](int levels) {
        // Arrays make up the outer levels and {} the innermost one: nested(8) is seven opening
        // brackets, {} and seven closing ones, eight levels, which just fits kDepth.
        return std::string(levels - 1, '[') + "{}" + std::string(levels - 1, ']');
    };
    EXPECT_TRUE(parseSettingsJson(nested(kDepth), kDepth));
    EXPECT_EQ(parseSettingsJson(nested(kDepth + 1), kDepth), std::nullopt);
    EXPECT_EQ(parseSettingsJson(std::string(100000, '{'), kDepth), std::nullopt);
}

// The shape that made the file's reader quadratic: each member is found again by its key.
TEST(SettingsJsonParser, AnObjectWithManyKeysKeepsEveryMemberInOrder) {
    constexpr int kKeys = 50000;
    std::string text = "{";
    for (int i = 0; i < kKeys; ++i) {
        text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    }
    // The repeat of k7 also ends the list without a trailing comma. The text now has 50001 members
    // but 50000 distinct keys.
    text += "\"k7\":\"again\"}";
    const auto parsed = parseSettingsJson(text, kDepth);
    ASSERT_TRUE(parsed);
    ASSERT_EQ(parsed->size(), static_cast<std::size_t>(kKeys));
    EXPECT_EQ(parsed->at("k7"), "again");
    EXPECT_EQ(parsed->at("k49999"), kKeys - 1);
    // The repeated k7 takes the new value but keeps its first place. Had it moved to the end, k9
    // would stand at index 8.
    EXPECT_EQ(std::next(parsed->begin(), 8).key(), "k8");
}

}  // namespace
}  // namespace pictavo
