#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/models/recording_settings.h"

namespace pictavo {

enum class ThemeMode { system, light, dark };

std::string_view themeModeName(ThemeMode mode);

// Every persistent setting of the program: one immutable record, replaced whole on change.
class AppSettings {
public:
    struct Fields {
        ThemeMode themeMode = ThemeMode::system;
        std::string displayName{};
        bool downscaleHiDpi = true;
        RecordingSettings recording{};
        std::string hotKeyPresetId = "ctrl_shift_s";
        bool autoCopyOnCapture = true;
        bool autoUploadOnCapture = false;
        std::optional<std::string> saveDirectory{};
        std::optional<std::int64_t> customHotKeyKeyId{};
        std::optional<std::int64_t> customHotKeyUsage{};
        std::vector<std::string> customHotKeyModifiers{};

        friend bool operator==(const Fields&, const Fields&) = default;
    };

    // Arguments of copyWith: a given value replaces the field, an empty one keeps it. There is
    // deliberately no way to clear saveDirectory or customHotKeyUsage here, nor to change
    // customHotKeyKeyId: a screen that must do so builds a new record from fields().
    struct Changes {
        std::optional<ThemeMode> themeMode{};
        std::optional<std::string> displayName{};
        std::optional<bool> downscaleHiDpi{};
        std::optional<RecordingSettings> recording{};
        std::optional<std::string> hotKeyPresetId{};
        std::optional<bool> autoCopyOnCapture{};
        std::optional<bool> autoUploadOnCapture{};
        std::optional<std::string> saveDirectory{};
        std::optional<std::int64_t> customHotKeyUsage{};
        std::optional<std::vector<std::string>> customHotKeyModifiers{};
    };

    AppSettings() = default;
    explicit AppSettings(Fields fields) : f_(std::move(fields)) {}

    ThemeMode themeMode() const { return f_.themeMode; }
    const std::string& displayName() const { return f_.displayName; }
    bool downscaleHiDpi() const { return f_.downscaleHiDpi; }
    const RecordingSettings& recording() const { return f_.recording; }
    const std::string& hotKeyPresetId() const { return f_.hotKeyPresetId; }
    bool autoCopyOnCapture() const { return f_.autoCopyOnCapture; }
    bool autoUploadOnCapture() const { return f_.autoUploadOnCapture; }
    const std::optional<std::string>& saveDirectory() const { return f_.saveDirectory; }
    std::optional<std::int64_t> customHotKeyKeyId() const { return f_.customHotKeyKeyId; }
    std::optional<std::int64_t> customHotKeyUsage() const { return f_.customHotKeyUsage; }
    const std::vector<std::string>& customHotKeyModifiers() const {
        return f_.customHotKeyModifiers;
    }
    const Fields& fields() const { return f_; }

    AppSettings copyWith(const Changes& changes) const;

    Json toJson() const;
    // Throws SettingsFormatError when a listed key holds a value of the wrong type.
    static AppSettings fromJson(const Json& object);

    friend bool operator==(const AppSettings& a, const AppSettings& b);

private:
    Fields f_;
};

}  // namespace pictavo
