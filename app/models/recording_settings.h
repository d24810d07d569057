/*
 * Keeps one set of recording options as a value with read-only accessors. A record is built from
 * Fields, derived from another through copyWith and Changes, or read from JSON; there are no
 * setters, so a change means making a new record. Fields carries the defaults, which a
 * default-constructed record and fromJson both use. Numbers and strings are kept as given, without
 * a range check.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "app/models/hotkey_binding.h"

namespace pictavo {

// Recording options, kept inside AppSettings.
class RecordingSettings {
public:
    // Every field, with its default. Build a record from it with designated initialisers.
    struct Fields {
        // 0 is shown as "Original" by outputHeightLabel.
        std::int64_t outputHeight = 0;
        std::int64_t fps = 30;
        std::string codec = "auto";
        std::string rateControl = "vbr";
        std::int64_t bitrateKbps = 0;
        std::int64_t quality = 70;
        std::int64_t keyframeSeconds = 2;
        bool cursor = true;
        std::int64_t countdown = 3;
        bool systemAudio = true;
        std::optional<std::string> systemAudioDevice{};
        bool microphone = false;
        std::optional<std::string> microphoneDevice{};
        std::optional<std::string> folder{};
        bool hotKeyStartsFullScreen = true;
        bool hotKeyShowsControls = false;
        // Optional because having no shortcut is a valid choice, distinct from the default
        // binding. The functions called here are declared further down, which a default member
        // initialiser allows.
        std::optional<HotKeyBinding> overlayHotKey = defaultOverlayHotKey();
        std::optional<HotKeyBinding> recordHotKey = defaultRecordHotKey();
        std::optional<HotKeyBinding> pauseHotKey = defaultPauseHotKey();

        // Field by field; bindings compare as HotKeyBinding does (modifier order ignored).
        friend bool operator==(const Fields&, const Fields&) = default;
    };

    // Arguments of copyWith. A plain field left empty keeps its value. The six optional fields
    // are doubly optional: empty keeps, a given value (which may itself be none) replaces, so
    // they can be cleared.
    struct Changes {
        // Mirrors Fields name by name. A member added there needs a partner here and a line in
        // copyWith before it can be changed this way.
        std::optional<std::int64_t> outputHeight{};
        std::optional<std::int64_t> fps{};
        std::optional<std::string> codec{};
        std::optional<std::string> rateControl{};
        std::optional<std::int64_t> bitrateKbps{};
        std::optional<std::int64_t> quality{};
        std::optional<std::int64_t> keyframeSeconds{};
        std::optional<bool> cursor{};
        std::optional<std::int64_t> countdown{};
        std::optional<bool> systemAudio{};
        // Passing std::nullopt leaves the outer optional empty and keeps the device; passing
        // std::optional<std::string>{} gives a present but empty value and clears it.
        std::optional<std::optional<std::string>> systemAudioDevice{};
        std::optional<bool> microphone{};
        std::optional<std::optional<std::string>> microphoneDevice{};
        std::optional<std::optional<std::string>> folder{};
        std::optional<bool> hotKeyStartsFullScreen{};
        std::optional<bool> hotKeyShowsControls{};
        // The same distinction applies to the bindings: std::optional<HotKeyBinding>{} removes the
        // shortcut, std::nullopt keeps it.
        std::optional<std::optional<HotKeyBinding>> overlayHotKey{};
        std::optional<std::optional<HotKeyBinding>> recordHotKey{};
        std::optional<std::optional<HotKeyBinding>> pauseHotKey{};
    };

    // Gives the defaults of Fields, equal to what fromJson makes of an empty object.
    RecordingSettings() = default;
    explicit RecordingSettings(Fields fields) : f_(std::move(fields)) {}

    std::int64_t outputHeight() const { return f_.outputHeight; }
    std::int64_t fps() const { return f_.fps; }
    // The accessors that return references point into this record. Copy the value before the
    // record goes away, above all when calling one on a temporary such as the result of copyWith.
    const std::string& codec() const { return f_.codec; }
    const std::string& rateControl() const { return f_.rateControl; }
    std::int64_t bitrateKbps() const { return f_.bitrateKbps; }
    std::int64_t quality() const { return f_.quality; }
    std::int64_t keyframeSeconds() const { return f_.keyframeSeconds; }
    bool cursor() const { return f_.cursor; }
    std::int64_t countdown() const { return f_.countdown; }
    bool systemAudio() const { return f_.systemAudio; }
    const std::optional<std::string>& systemAudioDevice() const { return f_.systemAudioDevice; }
    bool microphone() const { return f_.microphone; }
    const std::optional<std::string>& microphoneDevice() const { return f_.microphoneDevice; }
    const std::optional<std::string>& folder() const { return f_.folder; }
    bool hotKeyStartsFullScreen() const { return f_.hotKeyStartsFullScreen; }
    bool hotKeyShowsControls() const { return f_.hotKeyShowsControls; }
    // May be none, when the shortcut was cleared or its stored binding was invalid; test before
    // dereferencing.
    const std::optional<HotKeyBinding>& overlayHotKey() const { return f_.overlayHotKey; }
    const std::optional<HotKeyBinding>& recordHotKey() const { return f_.recordHotKey; }
    const std::optional<HotKeyBinding>& pauseHotKey() const { return f_.pauseHotKey; }
    const Fields& fields() const { return f_; }

    // Leaves this record untouched; an empty Changes gives an equal copy.
    RecordingSettings copyWith(const Changes& changes) const;

    // Writes each field, those at their default included, so a saved record keeps its values if a
    // default changes later.
    Json toJson() const;
    // Throws SettingsFormatError for a value of the wrong type.
    static RecordingSettings fromJson(const Json& object);

    static std::string outputHeightLabel(std::int64_t height);

    // Alt+X; the other two are Ctrl+Alt+R and Ctrl+Alt+P.
    static HotKeyBinding defaultOverlayHotKey();
    static HotKeyBinding defaultRecordHotKey();
    static HotKeyBinding defaultPauseHotKey();

    // Goes through the defaulted comparison of Fields, so a new field is compared without an edit
    // here.
    friend bool operator==(const RecordingSettings& a, const RecordingSettings& b);

private:
    Fields f_;
};

}  // namespace pictavo
