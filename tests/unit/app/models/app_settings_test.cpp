/*
 * Checks how a settings record is read from JSON, written back and copied. Input enters through
 * tryParseSettingsText, parseSettingsText or AppSettings::fromJson, and the same bad input comes
 * out as none, as a default record or as a SettingsFormatError, depending on the entry point. Many
 * cases turn on whether a key is absent, null or of a wrong JSON type, since a wrong type normally
 * costs the whole file and not just one field. Two records feed the broader tests: the defaults,
 * and changedFields, which differs from them in each field so that a lost value breaks an equality
 * check.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/models/app_settings.h"
#include "app/models/settings_format_error.h"
#include "app/services/settings_service.h"

namespace pictavo {
namespace {

using M = HotKeyModifier;

// The whole default record as the file holds it.
constexpr const char* kDefaultSettingsJson =
    R"({"themeMode":"system","displayName":"","downscaleRetina":true,)"
    R"("recording":{"outputHeight":0,"fps":30,"codec":"auto","rateControl":"vbr",)"
    R"("bitrateKbps":0,"quality":70,"keyframeSeconds":2,"cursor":true,"countdown":3,)"
    R"("systemAudio":true,"systemAudioDevice":null,"microphone":false,"microphoneDevice":null,)"
    R"("folder":null,"hotKeyStartsFullScreen":true,"hotKeyShowsControls":false,)"
    R"("overlayHotKey":{"usage":458779,"modifiers":["alt"]},)"
    R"("recordHotKey":{"usage":458773,"modifiers":["control","alt"]},)"
    R"("pauseHotKey":{"usage":458771,"modifiers":["control","alt"]}},)"
    R"("hotKeyPresetId":"ctrl_shift_s","autoCopyOnCapture":true,"autoUploadOnCapture":false,)"
    R"("saveDirectory":null,"customHotKeyKeyId":null,"customHotKeyUsage":null,)"
    R"("customHotKeyModifiers":[]})";

// Each value differs from its default, so a field dropped by the reader, the writer or copyWith
// shows up in a comparison. The name mixes two-byte and four-byte UTF-8 characters, the key id
// needs more than 32 bits (4294967309 is 2^32 + 13), and "hyper" is a name that a HotKeyBinding
// would turn into control. The recording has no pause shortcut, which brings a null binding into
// the round trips.
AppSettings::Fields changedFields() {
    return {
        .themeMode = ThemeMode::dark,
        .displayName = "Zoë 😀",
        .downscaleHiDpi = false,
        .recording = RecordingSettings({.fps = 60, .folder = "/v", .pauseHotKey = std::nullopt}),
        .hotKeyPresetId = "custom",
        .autoCopyOnCapture = false,
        .autoUploadOnCapture = true,
        .saveDirectory = "/home/u/Pictures",
        .customHotKeyKeyId = 4294967309,
        .customHotKeyUsage = 0x70042,
        .customHotKeyModifiers = {"control", "shift", "hyper"},
    };
}

// What load makes of a file's text; none when the text is rejected.
std::optional<AppSettings> read(const std::string& text) {
    // parseSettingsText answers a rejected text with default settings, so tests that must tell
    // "rejected" from "read as defaults" have to go through the optional returned here.
    return tryParseSettingsText(text);
}

TEST(AppSettings, DefaultsMatchTheTable) {
    const AppSettings s;
    EXPECT_EQ(s.themeMode(), ThemeMode::system);
    EXPECT_EQ(s.displayName(), "");
    EXPECT_TRUE(s.downscaleHiDpi());
    EXPECT_EQ(s.recording(), RecordingSettings());
    EXPECT_EQ(s.hotKeyPresetId(), "ctrl_shift_s");
    EXPECT_TRUE(s.autoCopyOnCapture());
    EXPECT_FALSE(s.autoUploadOnCapture());
    EXPECT_EQ(s.saveDirectory(), std::nullopt);
    EXPECT_EQ(s.customHotKeyKeyId(), std::nullopt);
    EXPECT_EQ(s.customHotKeyUsage(), std::nullopt);
    EXPECT_TRUE(s.customHotKeyModifiers().empty());
}

TEST(AppSettings, DefaultsAreWrittenAsOneCompactLine) {
    // The member and the free function must give the same bytes: no spaces, no trailing newline,
    // and the key order of the constant. The JSON key for downscaleHiDpi is "downscaleRetina", so
    // renaming the C++ field must not change the key.
    EXPECT_EQ(AppSettings().toJson().dump(), kDefaultSettingsJson);
    EXPECT_EQ(encodeSettings(AppSettings()), kDefaultSettingsJson);
}

TEST(AppSettings, WritesElevenKeysInOrder) {
    EXPECT_EQ(encodeSettings(AppSettings(changedFields())),
              R"({"themeMode":"dark","displayName":"Zoë 😀","downscaleRetina":false,"recording":)" +
                  RecordingSettings({.fps = 60, .folder = "/v", .pauseHotKey = std::nullopt})
                      .toJson()
                      .dump() +
                  R"(,"hotKeyPresetId":"custom","autoCopyOnCapture":false,)"
                  R"("autoUploadOnCapture":true,"saveDirectory":"/home/u/Pictures",)"
                  R"("customHotKeyKeyId":4294967309,"customHotKeyUsage":458818,)"
                  R"("customHotKeyModifiers":["control","shift","hyper"]})");
}

TEST(AppSettings, ThemeModeNames) {
    EXPECT_EQ(themeModeName(ThemeMode::system), "system");
    EXPECT_EQ(themeModeName(ThemeMode::light), "light");
    EXPECT_EQ(themeModeName(ThemeMode::dark), "dark");
}

TEST(AppSettings, RoundTrips) {
    for (const AppSettings& s : {AppSettings(), AppSettings(changedFields())}) {
        // The first check goes through the JSON value alone and the second through text as well,
        // so a failure in only the second points at encoding or parsing.
        EXPECT_EQ(AppSettings::fromJson(s.toJson()), s);
        EXPECT_EQ(read(encodeSettings(s)), s);
    }
}

TEST(AppSettings, EmptyObjectGivesDefaults) {
    EXPECT_EQ(read("{}"), AppSettings());
    // Whitespace around and inside the object, including a final newline, does not count as a
    // format error.
    EXPECT_EQ(read(" \n{ }\n"), AppSettings());
}

TEST(AppSettings, AllNullGivesDefaults) {
    Json all = AppSettings().toJson();
    // The loop overwrites values through references and leaves the keys in place, so this covers
    // keys that are present but null, which is a different path from the empty object above.
    for (auto& [key, value] : all.items()) {
        value = nullptr;
    }
    // "recording": null is an empty recording object, so the bindings keep their defaults.
    EXPECT_EQ(AppSettings::fromJson(all), AppSettings());
}

TEST(AppSettings, OnlyThemeModeDark) {
    const auto s = read(R"({"themeMode":"dark"})");
    ASSERT_TRUE(s);
    // Comparing with a copy of the defaults covers all the other fields at once. The bindings are
    // checked separately below because they can also be none, and a missing "recording" must give
    // the default shortcuts instead.
    EXPECT_EQ(*s, AppSettings().copyWith({.themeMode = ThemeMode::dark}));
    EXPECT_EQ(s->recording().overlayHotKey(), RecordingSettings::defaultOverlayHotKey());
    EXPECT_EQ(s->recording().recordHotKey(), RecordingSettings::defaultRecordHotKey());
    EXPECT_EQ(s->recording().pauseHotKey(), RecordingSettings::defaultPauseHotKey());
}

TEST(AppSettings, ThemeModeIsLenient) {
    // Each value is raw JSON spliced into the text, so strings carry their own quotes. Names are
    // matched exactly: "Dark" and " dark" fall back to system just as a number or an array does.
    const std::vector<std::pair<const char*, ThemeMode>> cases = {
        {R"("system")", ThemeMode::system}, {R"("light")", ThemeMode::light},
        {R"("dark")", ThemeMode::dark},     {R"("Dark")", ThemeMode::system},
        {R"(" dark")", ThemeMode::system},  {R"("")", ThemeMode::system},
        {R"("night")", ThemeMode::system},  {"1", ThemeMode::system},
        {"2.5", ThemeMode::system},         {"true", ThemeMode::system},
        {"null", ThemeMode::system},        {"[]", ThemeMode::system},
        {R"(["dark"])", ThemeMode::system}, {R"({"dark":1})", ThemeMode::system},
    };
    for (const auto& [value, mode] : cases) {
        SCOPED_TRACE(value);
        // The fallback mode equals the default mode, so the mode alone could not show whether the
        // file was read or thrown away. The name "kept" can survive only if the rest of the file
        // was used.
        const auto s = read(std::string(R"({"displayName":"kept","themeMode":)") + value + "}");
        ASSERT_TRUE(s) << "themeMode never makes the file fail";
        EXPECT_EQ(s->themeMode(), mode);
        EXPECT_EQ(s->displayName(), "kept");
    }
}

// Each top-level key with values of every wrong JSON type: the whole file gives the defaults.
TEST(AppSettings, WrongTypesMakeTheWholeFileFail) {
    // The JSON type decides, not the numeric value: 1.0 and 6e1 are whole numbers but parse as
    // floating point. 9223372036854775808 is one above the largest signed 64-bit value, so it
    // exists only as an unsigned number and is refused instead of wrapping to a negative one. Null
    // is missing from these lists because it reads as the default.
    const std::vector<const char*> notInteger = {"1.0",
                                                 "60.5",
                                                 "6e1",
                                                 R"("60")",
                                                 "true",
                                                 "false",
                                                 "[]",
                                                 "[1]",
                                                 "{}",
                                                 "9223372036854775808",
                                                 "18446744073709551615"};
    const std::vector<const char*> notString = {"1", "1.5", "true", "[]", R"(["a"])", "{}"};
    const std::vector<const char*> notBool = {"1", "0", R"("true")", R"("false")", "[]", "{}"};
    // One bad element is enough to refuse the list, as in ["control",2], where the first entry
    // alone would be valid.
    const std::vector<const char*> notStringList = {
        R"("control")", "1",      "true", "{}",   R"({"0":"control"})", "[1]", R"(["control",2])",
        "[null]",       "[true]", "[[]]", "[{}]", R"([["control"]])"};
    const std::vector<const char*> notObject = {R"("x")",         "1", "1.5", "true", "false", "[]",
                                                R"([{"fps":24}])"};
    // The older record keys are tested here without a "recording" object beside them, because a
    // value there would override them and hide the wrong type.
    const std::vector<std::pair<const char*, std::vector<const char*>>> cases = {
        {"displayName", notString},
        {"downscaleRetina", notBool},
        {"recording", notObject},
        {"hotKeyPresetId", notString},
        {"autoCopyOnCapture", notBool},
        {"autoUploadOnCapture", notBool},
        {"saveDirectory", notString},
        {"customHotKeyKeyId", notInteger},
        {"customHotKeyUsage", notInteger},
        {"customHotKeyModifiers", notStringList},
        // A wrong type inside "recording", and in the older top-level keys that feed it.
        {"recordFps", notInteger},
        {"recordSystemAudio", notBool},
        {"recordMicrophone", notBool},
    };
    for (const auto& [key, values] : cases) {
        for (const char* value : values) {
            SCOPED_TRACE(std::string(key) + " = " + value);
            // The dark theme is valid and comes first, so a reader that merely skipped the bad
            // field would return a dark record. Only a full reset equals AppSettings(), whose
            // theme is system.
            const std::string text =
                std::string(R"({"themeMode":"dark",")") + key + "\":" + value + "}";
            // The same bad value is seen at three levels: fromJson throws, tryParseSettingsText
            // reports none, and parseSettingsText substitutes the defaults.
            EXPECT_EQ(read(text), std::nullopt);
            EXPECT_EQ(parseSettingsText(text), AppSettings());
            EXPECT_THROW(AppSettings::fromJson(Json::parse(text)), SettingsFormatError);
        }
    }
    // Every key of the file except the lenient themeMode is covered.
    const Json written = AppSettings().toJson();
    // Guards the table itself: a key that the writer gains later fails here, by name, until it has
    // wrong-type cases above. The comparison is by content, since key is a std::string even though
    // the table holds C strings.
    for (const auto& [key, value] : written.items()) {
        if (key != "themeMode") {
            EXPECT_TRUE(std::any_of(cases.begin(), cases.end(), [&](const auto& c) {
                return c.first == key;
            })) << key;
        }
    }
}

TEST(AppSettings, WrongTypeInsideRecordingMakesTheWholeFileFail) {
    // The two binding cases carry an integer usage on purpose. Without one the binding would
    // simply read as none, its modifiers would not be looked at, and the file would be accepted.
    for (const char* text : {
             R"({"recording":{"fps":"30"}})",
             R"({"recording":{"fps":30.0}})",
             R"({"recording":{"cursor":1}})",
             R"({"recording":{"codec":null,"folder":7}})",
             R"({"recording":{"overlayHotKey":{"usage":1,"modifiers":"alt"}}})",
             R"({"recording":{"recordHotKey":{"usage":1,"modifiers":[3]}}})",
         }) {
        EXPECT_EQ(read(text), std::nullopt) << text;
        EXPECT_EQ(parseSettingsText(text), AppSettings()) << text;
    }
}

TEST(AppSettings, IntegersAndFractions) {
    // No range check applies on reading: negative usages and both ends of the signed 64-bit range
    // come back unchanged.
    EXPECT_EQ(read(R"({"customHotKeyUsage":458818})")->customHotKeyUsage(), 458818);
    EXPECT_EQ(read(R"({"customHotKeyUsage":-3})")->customHotKeyUsage(), -3);
    EXPECT_EQ(read(R"({"customHotKeyKeyId":9223372036854775807})")->customHotKeyKeyId(), INT64_MAX);
    EXPECT_EQ(read(R"({"customHotKeyKeyId":-9223372036854775808})")->customHotKeyKeyId(),
              INT64_MIN);
    EXPECT_EQ(read(R"({"customHotKeyUsage":null})")->customHotKeyUsage(), std::nullopt);
    // 458818.0 and 4.58818e5 both equal the accepted 458818, but a decimal point or an exponent
    // makes them floating point, and that rejects the whole file.
    EXPECT_EQ(read(R"({"customHotKeyUsage":458818.0})"), std::nullopt);
    EXPECT_EQ(read(R"({"customHotKeyUsage":458818.5})"), std::nullopt);
    EXPECT_EQ(read(R"({"customHotKeyUsage":4.58818e5})"), std::nullopt);
    EXPECT_EQ(read(R"({"recording":{"fps":60}})")->recording().fps(), 60);
    EXPECT_EQ(read(R"({"recording":{"fps":60.0}})"), std::nullopt);
    // -0 has neither fraction nor exponent, so it counts as an integer and gives 0. The result is
    // 0 and not the default 30, which shows that zero is not taken for a missing value.
    EXPECT_EQ(read(R"({"recording":{"fps":-0}})")->recording().fps(), 0);
}

// One input text with the three recording values that older top-level keys can supply. A row that
// does not touch a value expects its default: 30 fps, system audio on, microphone off.
struct LegacyCase {
    const char* json;
    std::int64_t fps;
    bool systemAudio;
    bool microphone;
};

TEST(AppSettings, LegacyTopLevelRecordingKeys) {
    // The older keys act as a base that "recording" overrides key by key, whatever their order in
    // the text. In the row with all three older keys the base is 15, false, true; "recording" then
    // sets fps to 25 and microphone to false but leaves system audio alone, giving 25, false,
    // false. An object with only "quality" in it therefore keeps the older 60.
    const std::vector<LegacyCase> cases = {
        {R"({"recordFps":60})", 60, true, false},
        {R"({"recordFps":60,"recording":{"fps":24}})", 24, true, false},
        {R"({"recording":{"fps":24},"recordFps":60})", 24, true, false},
        {R"({"recordFps":60,"recording":null})", 60, true, false},
        {R"({"recordFps":60,"recording":{}})", 60, true, false},
        {R"({"recordFps":60,"recording":{"quality":5}})", 60, true, false},
        // An explicit null inside "recording" overrides the older key too: default.
        {R"({"recordFps":60,"recording":{"fps":null}})", 30, true, false},
        {R"({"recordFps":null})", 30, true, false},
        {R"({"recordSystemAudio":false,"recordMicrophone":true})", 30, false, true},
        {R"({"recordSystemAudio":false,"recording":{"systemAudio":true}})", 30, true, false},
        {R"({"recordMicrophone":true,"recording":{"microphone":false}})", 30, true, false},
        {R"({"recordSystemAudio":false,"recordMicrophone":true,"recordFps":15,)"
         R"("recording":{"fps":25,"microphone":false}})",
         25, false, false},
        // A wrong type in an older key is hidden when "recording" overrides it.
        {R"({"recordFps":"sixty","recording":{"fps":24}})", 24, true, false},
    };
    for (const LegacyCase& c : cases) {
        SCOPED_TRACE(c.json);
        const auto s = read(c.json);
        // Stops the test before the optional is dereferenced below.
        ASSERT_TRUE(s);
        EXPECT_EQ(s->recording().fps(), c.fps);
        EXPECT_EQ(s->recording().systemAudio(), c.systemAudio);
        EXPECT_EQ(s->recording().microphone(), c.microphone);
        // Older keys are not written back.
        EXPECT_FALSE(s->toJson().contains("recordFps"));
    }
}

TEST(AppSettings, AbsentAndNullBindingsInsideRecording) {
    // A key missing from "recording" gives the default shortcut, even when the object itself is
    // present.
    const auto absent = read(R"({"recording":{"fps":24}})");
    ASSERT_TRUE(absent);
    EXPECT_EQ(absent->recording().overlayHotKey(), RecordingSettings::defaultOverlayHotKey());

    // Null on the binding itself means no shortcut. That differs from null on the whole
    // "recording" object, which restores the default bindings, and it leaves the other bindings
    // alone.
    const auto null = read(R"({"recording":{"overlayHotKey":null}})");
    ASSERT_TRUE(null);
    EXPECT_EQ(null->recording().overlayHotKey(), std::nullopt);
    EXPECT_EQ(null->recording().recordHotKey(), RecordingSettings::defaultRecordHotKey());
    // The next save writes null for it again, and it stays without a shortcut.
    const std::string saved = encodeSettings(*null);
    // The null has to be written out. If the writer left the key out, the next read would treat it
    // as absent and bring the default shortcut back.
    EXPECT_NE(saved.find(R"("overlayHotKey":null)"), std::string::npos);
    EXPECT_EQ(read(saved)->recording().overlayHotKey(), std::nullopt);

    // An object without an integer "usage" reads as no shortcut: it neither falls back to the
    // default binding nor rejects the file.
    const auto invalid = read(R"({"recording":{"recordHotKey":{"key":"R"}}})");
    ASSERT_TRUE(invalid);
    EXPECT_EQ(invalid->recording().recordHotKey(), std::nullopt);
}

TEST(AppSettings, UnknownModifierNameInABindingIsControl) {
    const auto s = read(R"({"recording":{"pauseHotKey":{"usage":458771,"modifiers":["super"]}}})");
    ASSERT_TRUE(s);
    ASSERT_TRUE(s->recording().pauseHotKey());
    // The unknown "super" is replaced, not dropped, so the shortcut still has one modifier.
    EXPECT_EQ(s->recording().pauseHotKey()->modifiers(), std::vector<M>{M::control});
}

TEST(AppSettings, NonArrayModifiersInABindingMakeTheWholeFileFail) {
    // The valid theme is lost along with the binding, because the format error leaves the binding
    // reader and ends the whole read.
    EXPECT_EQ(
        read(R"({"themeMode":"dark","recording":{"pauseHotKey":{"usage":1,"modifiers":"alt"}}})"),
        std::nullopt);
}

TEST(AppSettings, CustomHotKeyModifiersAreKeptAsWritten) {
    // Unknown names are kept here: the shortcut logic interprets them.
    const auto s = read(R"({"customHotKeyModifiers":["shift","hyper","shift"]})");
    ASSERT_TRUE(s);
    // Order and repeats survive as well, since this field is a plain list of strings and not a set
    // of modifiers.
    EXPECT_EQ(s->customHotKeyModifiers(), (std::vector<std::string>{"shift", "hyper", "shift"}));
    // Only the names go unchecked; an element that is not a string still rejects the file.
    EXPECT_EQ(read(R"({"customHotKeyModifiers":["control",3]})"), std::nullopt);
}

TEST(AppSettings, UnknownKeysAreIgnoredAndDroppedOnWrite) {
    // Starts from a complete written record and adds strangers at both levels. "recordAudioCodec"
    // resembles the older record keys but is not read, so its number causes no type error.
    Json o = AppSettings(changedFields()).toJson();
    o["futureSetting"] = Json::array({1, 2});
    o["recording"]["futureRecordingSetting"] = "x";
    o["recordAudioCodec"] = 5;
    const AppSettings s = AppSettings::fromJson(o);
    EXPECT_EQ(s, AppSettings(changedFields()));
    const Json written = s.toJson();
    // The count catches any additional key that the named checks below do not mention.
    EXPECT_EQ(written.size(), 11u);
    EXPECT_FALSE(written.contains("futureSetting"));
    EXPECT_FALSE(written.contains("recordAudioCodec"));
    EXPECT_FALSE(written["recording"].contains("futureRecordingSetting"));
}

TEST(AppSettings, DuplicateKeysTakeTheLast) {
    // The JSON parser keeps the last value of a repeated key, so the earlier "light" is lost
    // without an error.
    EXPECT_EQ(read(R"({"themeMode":"light","themeMode":"dark"})")->themeMode(), ThemeMode::dark);
}

TEST(AppSettings, FromJsonOfANonObjectIsAFormatError) {
    EXPECT_THROW(AppSettings::fromJson(Json::array()), SettingsFormatError);
    // Null is refused at the top level, although null for "recording" inside the object counts as
    // empty.
    EXPECT_THROW(AppSettings::fromJson(Json(nullptr)), SettingsFormatError);
}

TEST(AppSettings, CopyWithReplacesEachField) {
    using Change = std::function<void(AppSettings::Changes&, AppSettings::Fields&)>;
    // Each new value differs from the one in changedFields, for example true for
    // autoCopyOnCapture, which is false there. A value equal to the base would prove nothing.
    const std::vector<std::pair<const char*, Change>> cases = {
        {"themeMode", [](auto& c, auto& f) { c.themeMode = f.themeMode = ThemeMode::light; }},
        {"displayName", [](auto& c, auto& f) { c.displayName = f.displayName = "Ann"; }},
        {"downscaleRetina", [](auto& c, auto& f) { c.downscaleHiDpi = f.downscaleHiDpi = true; }},
        {"recording",
         [](auto& c, auto& f) { c.recording = f.recording = RecordingSettings({.fps = 12}); }},
        {"hotKeyPresetId", [](auto& c, auto& f) { c.hotKeyPresetId = f.hotKeyPresetId = "none"; }},
        {"autoCopyOnCapture",
         [](auto& c, auto& f) { c.autoCopyOnCapture = f.autoCopyOnCapture = true; }},
        {"autoUploadOnCapture",
         [](auto& c, auto& f) { c.autoUploadOnCapture = f.autoUploadOnCapture = false; }},
        {"saveDirectory", [](auto& c, auto& f) { c.saveDirectory = f.saveDirectory = "/x"; }},
        {"customHotKeyUsage",
         [](auto& c, auto& f) { c.customHotKeyUsage = f.customHotKeyUsage = 0x70004; }},
        {"customHotKeyModifiers",
         [](auto& c, auto& f) {
             c.customHotKeyModifiers = f.customHotKeyModifiers = std::vector<std::string>{"alt"};
         }},
        {"emptyModifierListReplaces",
         [](auto& c, auto& f) {
             // An empty list is a real value and not "no change", so the three names of the base
             // must be gone afterwards.
             c.customHotKeyModifiers = f.customHotKeyModifiers = std::vector<std::string>{};
         }},
    };
    const AppSettings base(changedFields());
    for (const auto& [name, change] : cases) {
        SCOPED_TRACE(name);
        AppSettings::Changes changes;
        AppSettings::Fields expected = base.fields();
        change(changes, expected);
        const AppSettings result = base.copyWith(changes);
        // Comparing all the fields also shows that nothing except the edited one moved.
        EXPECT_EQ(result.fields(), expected);
        // Fails if an edit happens to match the base, in which case the check above would pass
        // even if copyWith ignored the field.
        EXPECT_NE(result, base);
        // customHotKeyKeyId has no argument and is always carried over.
        EXPECT_EQ(result.customHotKeyKeyId(), 4294967309);
    }
}

TEST(AppSettings, CopyWithNothingKeepsEverything) {
    for (const AppSettings& s : {AppSettings(), AppSettings(changedFields())}) {
        EXPECT_EQ(s.copyWith({}), s);
        // The text is compared too because binding equality ignores the order and repeats of
        // modifiers, while the written JSON shows them.
        EXPECT_EQ(encodeSettings(s.copyWith({})), encodeSettings(s));
    }
}

TEST(AppSettings, CopyWithCannotClearSaveDirectoryOrCustomUsage) {
    const AppSettings base(changedFields());
    // In the changes, nullopt means "leave as it is", so it cannot also mean "clear": both values
    // of the base come through.
    const AppSettings copy =
        base.copyWith({.saveDirectory = std::nullopt, .customHotKeyUsage = std::nullopt});
    EXPECT_EQ(copy.saveDirectory(), "/home/u/Pictures");
    EXPECT_EQ(copy.customHotKeyUsage(), 0x70042);
    // A screen that must clear them builds a new record.
    AppSettings::Fields fields = base.fields();
    // Fields is a copy, so resetting members here does not affect base, and building a record from
    // it takes nullopt literally.
    fields.saveDirectory.reset();
    fields.customHotKeyUsage.reset();
    const AppSettings cleared(fields);
    EXPECT_EQ(cleared.saveDirectory(), std::nullopt);
    EXPECT_EQ(cleared.customHotKeyUsage(), std::nullopt);
    EXPECT_EQ(cleared.customHotKeyKeyId(), 4294967309);
}

TEST(AppSettings, CopyWithCarriesTheKeyIdFromAFile) {
    const auto s = read(R"({"customHotKeyKeyId":97,"hotKeyPresetId":"custom"})");
    ASSERT_TRUE(s);
    // The new usage does not reset the key id: the usage becomes 4 while the 97 read from the file
    // stays.
    const AppSettings copy = s->copyWith({.themeMode = ThemeMode::dark, .customHotKeyUsage = 4});
    EXPECT_EQ(copy.customHotKeyKeyId(), 97);
    EXPECT_EQ(copy.customHotKeyUsage(), 4);
    EXPECT_EQ(copy.hotKeyPresetId(), "custom");
}

TEST(AppSettings, EqualityCoversEveryField) {
    const AppSettings base(changedFields());
    // Each step takes fresh fields from base, so exactly one field differs in each comparison. The
    // key id matters here because copyWith cannot change it and the copy test above never compares
    // records that differ in it.
    AppSettings::Fields f = base.fields();
    f.customHotKeyKeyId = 1;
    EXPECT_NE(AppSettings(f), base);
    f = base.fields();
    f.customHotKeyModifiers = {"shift", "control", "hyper"};  // a list, order matters
    EXPECT_NE(AppSettings(f), base);
    f = base.fields();
    // A change inside the nested recording must reach the outer comparison.
    f.recording = f.recording.copyWith({.codec = "h264"});
    EXPECT_NE(AppSettings(f), base);
    // The counterpart to the checks above: unchanged fields must compare equal, so an operator
    // that always reported a difference would fail.
    EXPECT_EQ(AppSettings(base.fields()), base);
}

}  // namespace
}  // namespace pictavo
