/*
 * Checks the RecordingSettings record: its defaults, its JSON form, reading that JSON back,
 * copyWith, equality and the height label. Most tests start from one of two records, the default
 * one and one built from changedFields(). Reading has distinct outcomes that the tests keep apart:
 * an absent key gives the default, null gives the default for a plain field but no binding for a
 * hot key, and a wrong type throws SettingsFormatError. A malformed hot key mostly reads as no
 * binding and throws only through its modifiers.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/models/recording_settings.h"
#include "app/models/settings_format_error.h"

namespace pictavo {
namespace {

using M = HotKeyModifier;

// Compared character for character with dump(), so the key order and the missing spaces are part
// of what is checked. The adjacent literals join into one string. A new setting or a changed
// default has to be entered here too.
constexpr const char* kDefaultRecordingJson =
    R"({"outputHeight":0,"fps":30,"codec":"auto","rateControl":"vbr","bitrateKbps":0,)"
    R"("quality":70,"keyframeSeconds":2,"cursor":true,"countdown":3,"systemAudio":true,)"
    R"("systemAudioDevice":null,"microphone":false,"microphoneDevice":null,"folder":null,)"
    R"("hotKeyStartsFullScreen":true,"hotKeyShowsControls":false,)"
    R"("overlayHotKey":{"usage":458779,"modifiers":["alt"]},)"
    R"("recordHotKey":{"usage":458773,"modifiers":["control","alt"]},)"
    R"("pauseHotKey":{"usage":458771,"modifiers":["control","alt"]}})";

// Every field away from its default.
RecordingSettings::Fields changedFields() {
    // Designated initializers may leave a field out without an error, and it would then keep its
    // default. A field added to Fields needs a differing value here, or the round trip could not
    // notice that it was lost. One binding is none and one has no modifiers, so both forms are
    // written and read.
    return {
        .outputHeight = 1080,
        .fps = 60,
        .codec = "hevc",
        .rateControl = "quality",
        .bitrateKbps = 8000,
        .quality = 90,
        .keyframeSeconds = 5,
        .cursor = false,
        .countdown = 0,
        .systemAudio = false,
        .systemAudioDevice = "alsa_output.monitor",
        .microphone = true,
        .microphoneDevice = "alsa_input.usb",
        .folder = "/home/u/Clips",
        .hotKeyStartsFullScreen = false,
        .hotKeyShowsControls = true,
        .overlayHotKey = HotKeyBinding(PhysicalKey{0x70004}, {M::shift}),
        .recordHotKey = std::nullopt,
        .pauseHotKey = HotKeyBinding(PhysicalKey{0x70042}, {}),
    };
}

TEST(RecordingSettings, DefaultsMatchTheTable) {
    const RecordingSettings s;
    EXPECT_EQ(s.outputHeight(), 0);
    EXPECT_EQ(s.fps(), 30);
    EXPECT_EQ(s.codec(), "auto");
    EXPECT_EQ(s.rateControl(), "vbr");
    EXPECT_EQ(s.bitrateKbps(), 0);
    EXPECT_EQ(s.quality(), 70);
    EXPECT_EQ(s.keyframeSeconds(), 2);
    EXPECT_TRUE(s.cursor());
    EXPECT_EQ(s.countdown(), 3);
    EXPECT_TRUE(s.systemAudio());
    EXPECT_EQ(s.systemAudioDevice(), std::nullopt);
    EXPECT_FALSE(s.microphone());
    EXPECT_EQ(s.microphoneDevice(), std::nullopt);
    EXPECT_EQ(s.folder(), std::nullopt);
    EXPECT_TRUE(s.hotKeyStartsFullScreen());
    EXPECT_FALSE(s.hotKeyShowsControls());
    // Asserted, not expected, because the next lines dereference the optional and must not run
    // when it is empty.
    ASSERT_TRUE(s.overlayHotKey());
    EXPECT_EQ(s.overlayHotKey()->key().usage, 458779);
    EXPECT_EQ(s.overlayHotKey()->modifiers(), std::vector<M>{M::alt});
    ASSERT_TRUE(s.recordHotKey());
    EXPECT_EQ(s.recordHotKey()->key().usage, 458773);
    EXPECT_EQ(*s.recordHotKey(), HotKeyBinding(PhysicalKey{458773}, {M::control, M::alt}));
    ASSERT_TRUE(s.pauseHotKey());
    EXPECT_EQ(s.pauseHotKey()->key().usage, 458771);
    EXPECT_EQ(*s.pauseHotKey(), HotKeyBinding(PhysicalKey{458771}, {M::control, M::alt}));
}

// Compares the whole text, so a renamed, moved, missing or extra key fails. Usages are written in
// decimal: 0x70004 appears as 458756 and 0x70042 as 458818. A binding that is none is written as
// null, and one without modifiers keeps an empty array.
TEST(RecordingSettings, WritesTheNineteenKeysInOrder) {
    EXPECT_EQ(RecordingSettings().toJson().dump(), kDefaultRecordingJson);
    EXPECT_EQ(RecordingSettings(changedFields()).toJson().dump(),
              R"({"outputHeight":1080,"fps":60,"codec":"hevc","rateControl":"quality",)"
              R"("bitrateKbps":8000,"quality":90,"keyframeSeconds":5,"cursor":false,)"
              R"("countdown":0,"systemAudio":false,"systemAudioDevice":"alsa_output.monitor",)"
              R"("microphone":true,"microphoneDevice":"alsa_input.usb","folder":"/home/u/Clips",)"
              R"("hotKeyStartsFullScreen":false,"hotKeyShowsControls":true,)"
              R"("overlayHotKey":{"usage":458756,"modifiers":["shift"]},"recordHotKey":null,)"
              R"("pauseHotKey":{"usage":458818,"modifiers":[]}})");
}

TEST(RecordingSettings, EmptyObjectGivesDefaults) {
    EXPECT_EQ(RecordingSettings::fromJson(Json::object()), RecordingSettings());
}

TEST(RecordingSettings, AllNullGivesDefaultsExceptTheBindings) {
    // Starting from the written record puts each of its keys in the object, so the nulls reach all
    // the fields and not just a chosen few.
    Json all = RecordingSettings().toJson();
    for (auto& [key, value] : all.items()) {
        value = nullptr;
    }
    const RecordingSettings read = RecordingSettings::fromJson(all);
    // A nullable field in Changes is an optional inside an optional. The outer one says whether to
    // change the field and the inner one is the new value, so an engaged outer holding an empty
    // inner clears the binding, while leaving the field out would keep the default.
    EXPECT_EQ(read, RecordingSettings().copyWith({.overlayHotKey = std::optional<HotKeyBinding>(),
                                                  .recordHotKey = std::optional<HotKeyBinding>(),
                                                  .pauseHotKey = std::optional<HotKeyBinding>()}));
    EXPECT_FALSE(read.overlayHotKey());
    EXPECT_FALSE(read.recordHotKey());
    EXPECT_FALSE(read.pauseHotKey());
}

TEST(RecordingSettings, RoundTrips) {
    for (const RecordingSettings& s : {RecordingSettings(), RecordingSettings(changedFields())}) {
        EXPECT_EQ(RecordingSettings::fromJson(s.toJson()), s);
        // Goes through text as well, since the numbers then have the types the parser gives them
        // and not those toJson() stored.
        EXPECT_EQ(RecordingSettings::fromJson(Json::parse(s.toJson().dump())), s);
    }
}

// Only the JSON type is checked on reading. Numbers and names outside any sensible range come
// through unchanged, so code that uses these settings cannot rely on fromJson to have limited
// them.
TEST(RecordingSettings, NoRangeChecks) {
    const Json o = Json::parse(
        R"({"outputHeight":-1,"fps":0,"bitrateKbps":-5,"quality":1000,"keyframeSeconds":0,)"
        R"("countdown":-9223372036854775808,"codec":"","rateControl":"whatever"})");
    const RecordingSettings s = RecordingSettings::fromJson(o);
    EXPECT_EQ(s.outputHeight(), -1);
    EXPECT_EQ(s.fps(), 0);
    EXPECT_EQ(s.bitrateKbps(), -5);
    EXPECT_EQ(s.quality(), 1000);
    EXPECT_EQ(s.keyframeSeconds(), 0);
    // The lowest 64-bit integer still fits and is kept. The first one too large at the other end
    // is refused, as WrongTypesAreFormatErrors shows.
    EXPECT_EQ(s.countdown(), INT64_MIN);
    EXPECT_EQ(s.codec(), "");
    EXPECT_EQ(s.rateControl(), "whatever");
}

struct BindingCase {
    // Becomes the suffix of the test's name, so it must be unique in the list and hold only
    // letters, digits and underscores.
    const char* name;
    const char* json;  // the recording object
    // The binding expected after reading; empty means the result must be none and not the default
    // binding.
    std::optional<HotKeyBinding> overlay;
};

class RecordingBindingRead : public testing::TestWithParam<BindingCase> {};

TEST_P(RecordingBindingRead, AbsentIsDefaultPresentIsTheValue) {
    const BindingCase& c = GetParam();
    const RecordingSettings s = RecordingSettings::fromJson(Json::parse(c.json));
    // Compares presence first and stops on a difference, so the dereference below happens only
    // when both sides hold a binding.
    ASSERT_EQ(s.overlayHotKey().has_value(), c.overlay.has_value());
    if (c.overlay) {
        EXPECT_EQ(*s.overlayHotKey(), *c.overlay);
    }
    // The other two are absent in every case.
    EXPECT_EQ(s.recordHotKey(), RecordingSettings::defaultRecordHotKey());
    EXPECT_EQ(s.pauseHotKey(), RecordingSettings::defaultPauseHotKey());
}

// Only a missing key falls back to the default. A value that is no object, or an object without an
// integer usage, gives none and does not throw; 458779.0 is refused although it is a whole number.
// An unknown modifier name does not spoil the binding: "hyper" is read as control.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordingBindingRead,
    testing::Values(
        BindingCase{"absent", "{}", RecordingSettings::defaultOverlayHotKey()},
        BindingCase{"null", R"({"overlayHotKey":null})", std::nullopt},
        BindingCase{"string", R"({"overlayHotKey":"alt+x"})", std::nullopt},
        BindingCase{"number", R"({"overlayHotKey":458779})", std::nullopt},
        BindingCase{"array", R"({"overlayHotKey":[]})", std::nullopt},
        BindingCase{"noUsage", R"({"overlayHotKey":{"modifiers":["alt"]}})", std::nullopt},
        BindingCase{"floatUsage", R"({"overlayHotKey":{"usage":458779.0}})", std::nullopt},
        BindingCase{"valid", R"({"overlayHotKey":{"usage":458780,"modifiers":["meta"]}})",
                    HotKeyBinding(PhysicalKey{458780}, {M::meta})},
        BindingCase{"unknownModifier", R"({"overlayHotKey":{"usage":7,"modifiers":["hyper"]}})",
                    HotKeyBinding(PhysicalKey{7}, {M::control})}),
    [](const testing::TestParamInfo<BindingCase>& info) { return std::string(info.param.name); });

TEST(RecordingSettings, NullBindingIsWrittenAsNullAgain) {
    const RecordingSettings s = RecordingSettings::fromJson(Json::parse(R"({"pauseHotKey":null})"));
    EXPECT_FALSE(s.pauseHotKey());
    // The null has to be written out. If the key were left out, the next read would take it as
    // absent and bring back the default binding the user had removed.
    EXPECT_TRUE(s.toJson().at("pauseHotKey").is_null());
    EXPECT_FALSE(RecordingSettings::fromJson(s.toJson()).pauseHotKey());
}

// Each key with values of every wrong JSON type: the record cannot be read.
struct WrongTypeCase {
    const char* key;
    // JSON texts, each parsed on its own and tried as the value of the key.
    std::vector<const char*> values;
};

TEST(RecordingSettings, WrongTypesAreFormatErrors) {
    // What counts is how the number is written, not its value: 3e1 equals 30 but parses as
    // floating point. The last two are integers too large for the field: 9223372036854775808 is
    // one more than INT64_MAX, and 18446744073709551615 is the largest unsigned 64-bit value. Null
    // is missing from these lists because it is accepted.
    const std::vector<const char*> notInteger = {"1.0",
                                                 "30.5",
                                                 "3e1",
                                                 "-0.0",
                                                 R"("30")",
                                                 "true",
                                                 "false",
                                                 "[]",
                                                 "[30]",
                                                 "{}",
                                                 "9223372036854775808",
                                                 "18446744073709551615"};
    const std::vector<const char*> notString = {"1", "1.5", "true", "[]", R"(["auto"])", "{}"};
    // Numbers do not stand in for booleans, so 0 and 1 are refused like the string "true".
    const std::vector<const char*> notBool = {"1", "0", "0.0", R"("true")", R"("")", "[]", "{}"};
    const std::vector<WrongTypeCase> cases = {
        {"outputHeight", notInteger},
        {"fps", notInteger},
        {"codec", notString},
        {"rateControl", notString},
        {"bitrateKbps", notInteger},
        {"quality", notInteger},
        {"keyframeSeconds", notInteger},
        {"cursor", notBool},
        {"countdown", notInteger},
        {"systemAudio", notBool},
        {"systemAudioDevice", notString},
        {"microphone", notBool},
        {"microphoneDevice", notString},
        {"folder", notString},
        {"hotKeyStartsFullScreen", notBool},
        {"hotKeyShowsControls", notBool},
        // A binding only fails through its "modifiers".
        {"overlayHotKey", {R"({"usage":1,"modifiers":"alt"})", R"({"usage":1,"modifiers":[2]})"}},
        {"recordHotKey", {R"({"usage":1,"modifiers":{}})", R"({"usage":1,"modifiers":[null]})"}},
        {"pauseHotKey", {R"({"usage":1,"modifiers":true})", R"({"usage":1,"modifiers":[[]]})"}},
    };
    // Counts the table's rows so that the check after the loop fails when a setting is added to
    // the record without a row of wrong values here.
    std::size_t keysCovered = 0;
    for (const WrongTypeCase& c : cases) {
        // A misspelled key would be ignored as unknown and never throw; this names the bad row at
        // once.
        ASSERT_TRUE(RecordingSettings().toJson().contains(c.key)) << c.key;
        ++keysCovered;
        for (const char* value : c.values) {
            SCOPED_TRACE(std::string(c.key) + " = " + value);
            // The object holds only the key under test, so an exception can come from no other
            // field.
            Json o = Json::object();
            o[c.key] = Json::parse(value);
            EXPECT_THROW(RecordingSettings::fromJson(o), SettingsFormatError);
        }
    }
    EXPECT_EQ(keysCovered, RecordingSettings().toJson().size());
}

// The value itself must be an object. An empty array is refused too and is not taken as an empty
// record, unlike the empty object, which gives the defaults.
TEST(RecordingSettings, ReadingANonObjectIsAFormatError) {
    EXPECT_THROW(RecordingSettings::fromJson(Json::array()), SettingsFormatError);
    EXPECT_THROW(RecordingSettings::fromJson(Json(3)), SettingsFormatError);
}

// Unknown keys do no harm on reading but are not kept, so reading a record and writing it back
// drops them.
TEST(RecordingSettings, UnknownKeysAreIgnoredAndNotWritten) {
    Json o = RecordingSettings(changedFields()).toJson();
    o["bitrateMode"] = "x";
    o["future"] = Json::object({{"a", 1}});
    const RecordingSettings s = RecordingSettings::fromJson(o);
    EXPECT_EQ(s, RecordingSettings(changedFields()));
    EXPECT_FALSE(s.toJson().contains("future"));
    EXPECT_EQ(s.toJson().size(), 19u);
}

// copyWith: each field on its own, from a record whose fields all differ from the value given.
TEST(RecordingSettings, CopyWithReplacesEachPlainField) {
    using Change = std::function<void(RecordingSettings::Changes&, RecordingSettings::Fields&)>;
    // Each change sets one value in two places: in the Changes handed to copyWith and in the
    // Fields expected back. The chained assignment keeps the two from drifting apart. The values
    // differ from changedFields(), not from the defaults, so cursor for example is set to true,
    // which is its default.
    const std::vector<std::pair<const char*, Change>> cases = {
        {"outputHeight", [](auto& c, auto& f) { c.outputHeight = f.outputHeight = 2160; }},
        {"fps", [](auto& c, auto& f) { c.fps = f.fps = 24; }},
        {"codec", [](auto& c, auto& f) { c.codec = f.codec = "h264"; }},
        {"rateControl", [](auto& c, auto& f) { c.rateControl = f.rateControl = "cbr"; }},
        {"bitrateKbps", [](auto& c, auto& f) { c.bitrateKbps = f.bitrateKbps = 2500; }},
        {"quality", [](auto& c, auto& f) { c.quality = f.quality = 55; }},
        {"keyframeSeconds", [](auto& c, auto& f) { c.keyframeSeconds = f.keyframeSeconds = 1; }},
        {"cursor", [](auto& c, auto& f) { c.cursor = f.cursor = true; }},
        {"countdown", [](auto& c, auto& f) { c.countdown = f.countdown = 10; }},
        {"systemAudio", [](auto& c, auto& f) { c.systemAudio = f.systemAudio = true; }},
        {"microphone", [](auto& c, auto& f) { c.microphone = f.microphone = false; }},
        {"hotKeyStartsFullScreen",
         [](auto& c, auto& f) { c.hotKeyStartsFullScreen = f.hotKeyStartsFullScreen = true; }},
        {"hotKeyShowsControls",
         [](auto& c, auto& f) { c.hotKeyShowsControls = f.hotKeyShowsControls = false; }},
        {"systemAudioDevice",
         [](auto& c, auto& f) { c.systemAudioDevice.emplace(f.systemAudioDevice = "sink2"); }},
        {"microphoneDevice",
         [](auto& c, auto& f) { c.microphoneDevice.emplace(f.microphoneDevice = "mic2"); }},
        {"folder", [](auto& c, auto& f) { c.folder.emplace(f.folder = "/tmp/rec"); }},
        {"overlayHotKey",
         [](auto& c, auto& f) {
             // The inner assignment yields the optional field, and emplace wraps it in the outer
             // optional of Changes, which marks it as a change.
             c.overlayHotKey.emplace(f.overlayHotKey = HotKeyBinding(PhysicalKey{1}, {M::fn}));
         }},
        {"recordHotKey",
         [](auto& c, auto& f) {
             // The base record has no record binding, so this row covers going from none to a
             // binding.
             c.recordHotKey.emplace(f.recordHotKey = HotKeyBinding(PhysicalKey{2}, {M::alt}));
         }},
        {"pauseHotKey",
         [](auto& c, auto& f) {
             c.pauseHotKey.emplace(f.pauseHotKey = HotKeyBinding(PhysicalKey{3}, {M::shift}));
         }},
    };
    // One row for each of the nineteen keys; a new field needs a row and a new count.
    EXPECT_EQ(cases.size(), 19u);
    const RecordingSettings base(changedFields());
    for (const auto& [name, change] : cases) {
        SCOPED_TRACE(name);
        RecordingSettings::Changes changes;
        // Starts as a full copy of the base, so comparing all fields afterwards shows both that
        // the one field changed and that the others did not.
        RecordingSettings::Fields expected = base.fields();
        change(changes, expected);
        const RecordingSettings result = base.copyWith(changes);
        EXPECT_EQ(result.fields(), expected);
        // Proves that the row's value really differs from the base. With an equal value the check
        // above would pass even if copyWith ignored the change.
        EXPECT_NE(result, base);
        EXPECT_EQ(result.toJson().dump(), RecordingSettings(expected).toJson().dump());
    }
}

TEST(RecordingSettings, CopyWithNothingKeepsEverything) {
    for (const RecordingSettings& s : {RecordingSettings(), RecordingSettings(changedFields())}) {
        // An empty Changes leaves each outer optional unset, which means keep. The changed record
        // matters here, as its missing record binding must stay missing and not return to the
        // default.
        EXPECT_EQ(s.copyWith({}), s);
        EXPECT_EQ(s.copyWith({}).toJson(), s.toJson());
    }
}

TEST(RecordingSettings, CopyWithClearsTheSixOptionalFields) {
    const RecordingSettings base(changedFields());
    // Names the nullable fields only; a plain field has no cleared state, and giving it no value
    // keeps it.
    const RecordingSettings cleared = base.copyWith({
        .systemAudioDevice = std::optional<std::string>(),
        .microphoneDevice = std::optional<std::string>(),
        .folder = std::optional<std::string>(),
        .overlayHotKey = std::optional<HotKeyBinding>(),
        .recordHotKey = std::optional<HotKeyBinding>(),
        .pauseHotKey = std::optional<HotKeyBinding>(),
    });
    EXPECT_EQ(cleared.systemAudioDevice(), std::nullopt);
    EXPECT_EQ(cleared.microphoneDevice(), std::nullopt);
    EXPECT_EQ(cleared.folder(), std::nullopt);
    EXPECT_EQ(cleared.overlayHotKey(), std::nullopt);
    EXPECT_EQ(cleared.recordHotKey(), std::nullopt);
    EXPECT_EQ(cleared.pauseHotKey(), std::nullopt);
    // The plain fields are untouched.
    EXPECT_EQ(cleared.fps(), 60);
    EXPECT_EQ(cleared.codec(), "hevc");
    // The microphone stays on although its device was cleared just above: copyWith does not adjust
    // one field to suit another.
    EXPECT_TRUE(cleared.microphone());

    // And set again from none.
    const RecordingSettings set = cleared.copyWith({
        .systemAudioDevice = std::optional<std::string>("a"),
        .folder = std::optional<std::string>("/f"),
        .recordHotKey = std::optional<HotKeyBinding>(RecordingSettings::defaultRecordHotKey()),
    });
    EXPECT_EQ(set.systemAudioDevice(), "a");
    // Not named in the second copy, so it stays none while its neighbours are set.
    EXPECT_EQ(set.microphoneDevice(), std::nullopt);
    EXPECT_EQ(set.folder(), "/f");
    EXPECT_EQ(set.recordHotKey(), RecordingSettings::defaultRecordHotKey());
    EXPECT_EQ(set.overlayHotKey(), std::nullopt);
}

TEST(RecordingSettings, EqualityComparesBindingsAsSets) {
    // Same key as the default but with the modifiers listed as alt, control instead of control,
    // alt. The records must still be equal, so the order given to HotKeyBinding carries no
    // meaning.
    const RecordingSettings a = RecordingSettings().copyWith(
        {.recordHotKey = std::optional(HotKeyBinding(PhysicalKey{458773}, {M::alt, M::control}))});
    EXPECT_EQ(a, RecordingSettings());
    // Guards against an equality that holds for anything: 31 against the default 30 must differ.
    EXPECT_NE(RecordingSettings().copyWith({.fps = 31}), RecordingSettings());
}

// Zero reads as "Original", and exactly 2160 and 4320 get a K name in front. Any other height is
// the number followed by "p". The neighbours 2161 and 4319 show that the names need an exact match
// and do not cover a range, and negative heights are printed and not refused.
TEST(RecordingSettings, OutputHeightLabel) {
    const std::vector<std::pair<std::int64_t, const char*>> cases = {
        {0, "Original"},
        {2160, "4K (2160p)"},
        {4320, "8K (4320p)"},
        {1080, "1080p"},
        {1440, "1440p"},
        {720, "720p"},
        {480, "480p"},
        {-1, "-1p"},
        {1, "1p"},
        {2161, "2161p"},
        {4319, "4319p"},
        {INT64_MAX, "9223372036854775807p"},
        {INT64_MIN, "-9223372036854775808p"},
    };
    for (const auto& [height, label] : cases) {
        EXPECT_EQ(RecordingSettings::outputHeightLabel(height), label) << height;
    }
}

}  // namespace
}  // namespace pictavo
