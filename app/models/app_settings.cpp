/*
 * Turns the settings record into JSON and back, and derives changed copies of it. Reading goes
 * through fromJson, which first folds the old top-level recording keys into one object and then
 * fills a fresh Fields key by key. Writing goes through toJson, which puts the recording options
 * under "recording" alone, so an old file takes the newer shape once it is saved. Both sides spell
 * the key names separately and must agree on them, or a saved value is lost at the next load.
 */
#include "app/models/app_settings.h"

#include <array>
#include <utility>

#include "app/models/settings_format_error.h"
#include "app/models/settings_json_reader.h"

namespace pictavo {
namespace {

// Read in both directions: a mode missing from this table would be saved as "system", and the
// user's choice would be lost at the next load.
constexpr std::array<std::pair<ThemeMode, std::string_view>, 3> kThemeModeNames{{
    {ThemeMode::system, "system"},
    {ThemeMode::light, "light"},
    {ThemeMode::dark, "dark"},
}};

// Lenient on purpose: any value that is not a mode's name, of any type, is `system`.
ThemeMode themeModeFromJson(const Json& object) {
    const auto entry = object.find("themeMode");
    if (entry == object.end() || !entry->is_string()) {
        return ThemeMode::system;
    }
    // The string check above must come first, because get_ref throws on a value of another type.
    // The reference avoids a copy and stays valid while the object is unchanged.
    const auto& name = entry->get_ref<const std::string&>();
    for (const auto& [mode, known] : kThemeModeNames) {
        if (known == name) {
            return mode;
        }
    }
    return ThemeMode::system;
}

// Older files kept three recording options at the top level. They seed the recording object,
// and the entries of "recording" override them.
Json recordingObject(const Json& object) {
    static constexpr std::array<std::pair<const char*, const char*>, 3> kLegacyKeys{{
        {"recordSystemAudio", "systemAudio"},
        {"recordMicrophone", "microphone"},
        {"recordFps", "fps"},
    }};
    Json result = Json::object();
    for (const auto& [legacy, current] : kLegacyKeys) {
        if (const Json* value = settings_json::present(object, legacy)) {
            result[current] = *value;
        }
    }
    if (const Json* recording = settings_json::present(object, "recording")) {
        if (!recording->is_object()) {
            throw SettingsFormatError(
                std::string("settings key \"recording\" must be an object, not ") +
                recording->type_name());
        }
        // Merged key by key rather than replaced whole, so an old value stays where "recording"
        // lacks that key: recordFps 30 with {"fps": 60} gives 60, with {} it gives 30. A null
        // entry in here overrides too.
        for (const auto& [key, value] : recording->items()) {
            result[key] = value;
        }
    }
    return result;
}

template <typename T>
void replace(T& field, const std::optional<T>& change) {
    if (change) {
        field = *change;
    }
}

}  // namespace

std::string_view themeModeName(ThemeMode mode) {
    for (const auto& [value, name] : kThemeModeNames) {
        if (value == mode) {
            return name;
        }
    }
    return "system";
}

AppSettings AppSettings::copyWith(const Changes& c) const {
    Fields f = f_;
    replace(f.themeMode, c.themeMode);
    replace(f.displayName, c.displayName);
    replace(f.downscaleHiDpi, c.downscaleHiDpi);
    replace(f.recording, c.recording);
    replace(f.hotKeyPresetId, c.hotKeyPresetId);
    replace(f.autoCopyOnCapture, c.autoCopyOnCapture);
    replace(f.autoUploadOnCapture, c.autoUploadOnCapture);
    // The field is itself an optional, so replace() cannot deduce one T from both arguments. An
    // absent change leaves the old directory in place.
    if (c.saveDirectory) {
        f.saveDirectory = *c.saveDirectory;
    }
    if (c.customHotKeyUsage) {
        f.customHotKeyUsage = *c.customHotKeyUsage;
    }
    replace(f.customHotKeyModifiers, c.customHotKeyModifiers);
    // customHotKeyKeyId has no argument: it is always carried over.
    return AppSettings(std::move(f));
}

Json AppSettings::toJson() const {
    using settings_json::optionalToJson;
    Json o = Json::object();
    o["themeMode"] = std::string(themeModeName(f_.themeMode));
    o["displayName"] = f_.displayName;
    // The key in the file differs from the field's name. fromJson looks for this same spelling, so
    // both must change together.
    o["downscaleRetina"] = f_.downscaleHiDpi;
    o["recording"] = f_.recording.toJson();
    o["hotKeyPresetId"] = f_.hotKeyPresetId;
    o["autoCopyOnCapture"] = f_.autoCopyOnCapture;
    o["autoUploadOnCapture"] = f_.autoUploadOnCapture;
    o["saveDirectory"] = optionalToJson(f_.saveDirectory);
    o["customHotKeyKeyId"] = optionalToJson(f_.customHotKeyKeyId);
    o["customHotKeyUsage"] = optionalToJson(f_.customHotKeyUsage);
    o["customHotKeyModifiers"] = f_.customHotKeyModifiers;
    return o;
}

AppSettings AppSettings::fromJson(const Json& o) {
    using namespace settings_json;
    if (!o.is_object()) {
        throw SettingsFormatError(std::string("settings must be an object, not ") + o.type_name());
    }
    // A default-constructed record supplies the fallbacks below, so the initializers in the header
    // are the place to change these defaults.
    const Fields defaults;
    Fields f;
    f.themeMode = themeModeFromJson(o);
    f.displayName = stringOr(o, "displayName", defaults.displayName);
    f.downscaleHiDpi = boolOr(o, "downscaleRetina", defaults.downscaleHiDpi);
    f.recording = RecordingSettings::fromJson(recordingObject(o));
    f.hotKeyPresetId = stringOr(o, "hotKeyPresetId", defaults.hotKeyPresetId);
    f.autoCopyOnCapture = boolOr(o, "autoCopyOnCapture", defaults.autoCopyOnCapture);
    f.autoUploadOnCapture = boolOr(o, "autoUploadOnCapture", defaults.autoUploadOnCapture);
    f.saveDirectory = optionalString(o, "saveDirectory");
    f.customHotKeyKeyId = optionalInteger(o, "customHotKeyKeyId");
    f.customHotKeyUsage = optionalInteger(o, "customHotKeyUsage");
    f.customHotKeyModifiers = stringList(o, "customHotKeyModifiers");
    return AppSettings(std::move(f));
}

bool operator==(const AppSettings& a, const AppSettings& b) {
    return a.f_ == b.f_;
}

}  // namespace pictavo
