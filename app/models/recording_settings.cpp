/*
 * Converts recording options to and from JSON and makes changed copies of them. Both copyWith and
 * fromJson fill a separate Fields and move it into a new record, so an existing record is left as
 * it was. For plain fields a missing key and null both give the default; for the shortcuts null
 * means no shortcut, which is how toJson writes a cleared one. The key strings in toJson and
 * fromJson must match, or a saved value would be ignored on the next read.
 */
#include "app/models/recording_settings.h"

#include <string>
#include <utility>

#include "app/models/settings_format_error.h"
#include "app/models/settings_json_reader.h"

namespace pictavo {
namespace {

// Keys of the binding fields: absent means the default binding, present means
// HotKeyBinding::fromJson of the value (none for null or an invalid binding).
std::optional<HotKeyBinding> readBinding(const Json& object, const char* key,
                                         HotKeyBinding fallback) {
    // Looks the key up directly because settings_json::present() treats null like a missing key;
    // through it, a cleared shortcut would come back as the default.
    const auto entry = object.find(key);
    if (entry == object.end()) {
        return fallback;
    }
    return HotKeyBinding::fromJson(*entry);
}

// None has to be written as null, not left out, since readBinding answers a missing key with the
// default.
Json bindingToJson(const std::optional<HotKeyBinding>& binding) {
    return binding ? binding->toJson() : Json(nullptr);
}

// For the doubly optional changes T is itself an optional, so `*change` can be an empty value, and
// assigning it clears the field.
template <typename T>
void replace(T& field, const std::optional<T>& change) {
    if (change) {
        field = *change;
    }
}

}  // namespace

HotKeyBinding RecordingSettings::defaultOverlayHotKey() {
    // 458779 is 0x7001B: keyboard page 0x07 in the upper half, usage 0x1B in the lower, which is
    // 0x04 + 23 for X. The two below are built the same way, with 0x15 for R and 0x13 for P.
    return HotKeyBinding(PhysicalKey{458779}, {HotKeyModifier::alt});  // X
}

HotKeyBinding RecordingSettings::defaultRecordHotKey() {
    return HotKeyBinding(PhysicalKey{458773}, {HotKeyModifier::control, HotKeyModifier::alt});  // R
}

HotKeyBinding RecordingSettings::defaultPauseHotKey() {
    return HotKeyBinding(PhysicalKey{458771}, {HotKeyModifier::control, HotKeyModifier::alt});  // P
}

RecordingSettings RecordingSettings::copyWith(const Changes& c) const {
    // The changes go into this copy. A field without a replace line below would keep its old value
    // whatever the caller passed.
    Fields f = f_;
    replace(f.outputHeight, c.outputHeight);
    replace(f.fps, c.fps);
    replace(f.codec, c.codec);
    replace(f.rateControl, c.rateControl);
    replace(f.bitrateKbps, c.bitrateKbps);
    replace(f.quality, c.quality);
    replace(f.keyframeSeconds, c.keyframeSeconds);
    replace(f.cursor, c.cursor);
    replace(f.countdown, c.countdown);
    replace(f.systemAudio, c.systemAudio);
    replace(f.systemAudioDevice, c.systemAudioDevice);
    replace(f.microphone, c.microphone);
    replace(f.microphoneDevice, c.microphoneDevice);
    replace(f.folder, c.folder);
    replace(f.hotKeyStartsFullScreen, c.hotKeyStartsFullScreen);
    replace(f.hotKeyShowsControls, c.hotKeyShowsControls);
    replace(f.overlayHotKey, c.overlayHotKey);
    replace(f.recordHotKey, c.recordHotKey);
    replace(f.pauseHotKey, c.pauseHotKey);
    return RecordingSettings(std::move(f));
}

Json RecordingSettings::toJson() const {
    using settings_json::optionalToJson;
    Json o = Json::object();
    o["outputHeight"] = f_.outputHeight;
    o["fps"] = f_.fps;
    o["codec"] = f_.codec;
    o["rateControl"] = f_.rateControl;
    o["bitrateKbps"] = f_.bitrateKbps;
    o["quality"] = f_.quality;
    o["keyframeSeconds"] = f_.keyframeSeconds;
    o["cursor"] = f_.cursor;
    o["countdown"] = f_.countdown;
    o["systemAudio"] = f_.systemAudio;
    // None becomes null here, and optionalString turns null back into none.
    o["systemAudioDevice"] = optionalToJson(f_.systemAudioDevice);
    o["microphone"] = f_.microphone;
    o["microphoneDevice"] = optionalToJson(f_.microphoneDevice);
    o["folder"] = optionalToJson(f_.folder);
    o["hotKeyStartsFullScreen"] = f_.hotKeyStartsFullScreen;
    o["hotKeyShowsControls"] = f_.hotKeyShowsControls;
    o["overlayHotKey"] = bindingToJson(f_.overlayHotKey);
    o["recordHotKey"] = bindingToJson(f_.recordHotKey);
    o["pauseHotKey"] = bindingToJson(f_.pauseHotKey);
    return o;
}

RecordingSettings RecordingSettings::fromJson(const Json& o) {
    using namespace settings_json;
    // Needed before the readers run: present() treats a non-object as having no keys, so an array
    // would otherwise pass for a record of default plain fields.
    if (!o.is_object()) {
        throw SettingsFormatError(std::string("recording settings must be an object, not ") +
                                  o.type_name());
    }
    // Supplies the fallbacks from the initialisers in Fields, so the plain defaults are stated in
    // one place.
    const Fields defaults;
    Fields f;
    f.outputHeight = integerOr(o, "outputHeight", defaults.outputHeight);
    f.fps = integerOr(o, "fps", defaults.fps);
    f.codec = stringOr(o, "codec", defaults.codec);
    f.rateControl = stringOr(o, "rateControl", defaults.rateControl);
    f.bitrateKbps = integerOr(o, "bitrateKbps", defaults.bitrateKbps);
    f.quality = integerOr(o, "quality", defaults.quality);
    f.keyframeSeconds = integerOr(o, "keyframeSeconds", defaults.keyframeSeconds);
    f.cursor = boolOr(o, "cursor", defaults.cursor);
    f.countdown = integerOr(o, "countdown", defaults.countdown);
    f.systemAudio = boolOr(o, "systemAudio", defaults.systemAudio);
    // Takes no fallback: a missing key gives none, which is also the default of the optional
    // strings.
    f.systemAudioDevice = optionalString(o, "systemAudioDevice");
    f.microphone = boolOr(o, "microphone", defaults.microphone);
    f.microphoneDevice = optionalString(o, "microphoneDevice");
    f.folder = optionalString(o, "folder");
    f.hotKeyStartsFullScreen = boolOr(o, "hotKeyStartsFullScreen", defaults.hotKeyStartsFullScreen);
    f.hotKeyShowsControls = boolOr(o, "hotKeyShowsControls", defaults.hotKeyShowsControls);
    f.overlayHotKey = readBinding(o, "overlayHotKey", defaultOverlayHotKey());
    f.recordHotKey = readBinding(o, "recordHotKey", defaultRecordHotKey());
    f.pauseHotKey = readBinding(o, "pauseHotKey", defaultPauseHotKey());
    return RecordingSettings(std::move(f));
}

std::string RecordingSettings::outputHeightLabel(std::int64_t height) {
    switch (height) {
        // 0, the default height, is labelled as a choice and not as a size. Heights without a case
        // of their own use the number, so 1080 gives "1080p".
        case 0:
            return "Original";
        case 2160:
            return "4K (2160p)";
        case 4320:
            return "8K (4320p)";
        default:
            return std::to_string(height) + "p";
    }
}

bool operator==(const RecordingSettings& a, const RecordingSettings& b) {
    return a.f_ == b.f_;
}

}  // namespace pictavo
