#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <QWidget>

#include "app/components/base/themed.h"
#include "app/components/recording/recording_choices.h"
#include "app/models/recorded_hotkey.h"
#include "app/models/recording_settings.h"
#include "app/services/recorder_service.h"
#include "core/async/alive_guard.h"
#include "core/async/task.h"

class QLabel;
class QSlider;
class QVBoxLayout;

namespace pictavo {

class ChoiceDropdown;
class ElidedLabel;
class HotKeyRow;
class RoleLabel;
class TextLinkButton;
class ToggleSwitch;

// The recording options of the settings screen: output, video, audio and the recording shortcuts,
// each section a heading over a glass card of rows.
//
// The panel edits nothing itself. Every control hands `onChanged` a copy of the settings shown
// with one field replaced, and the panel shows only what its owner gives back through
// setSettings; a change the owner does not store does not show.
class RecordingSettingsPanel : public ThemedWidget {
    Q_OBJECT

public:
    struct Services {
        // Where recordings go for these settings.
        std::function<std::string(const RecordingSettings&)> folderFor;
        std::function<Task<std::vector<AudioDevice>>()> listAudioDevices;
        // Opens the folder picker at `initial`; none when it was dismissed.
        std::function<Task<std::optional<std::string>>(std::string initial)> pickFolder;
        // Creates the folder and shows it in the file browser.
        std::function<void(std::string folder)> openFolder;
        // Opens the shortcut recorder; none when it was cancelled.
        std::function<Task<std::optional<RecordedHotKey>>()> recordHotKey;
    };

    enum class HotKey { overlay, record, pause };

    RecordingSettingsPanel(const PictavoPalette& palette, RecordingSettings settings,
                           std::function<void(RecordingSettings)> onChanged, Services services,
                           QWidget* parent = nullptr);

    void setSettings(RecordingSettings settings);
    const RecordingSettings& settings() const { return settings_; }
    // The sound devices as the recorder last listed them (empty until it answers).
    const std::vector<AudioDevice>& devices() const { return devices_; }

    // The parts, for tests.
    ElidedLabel* folderLabel() const { return output_.folder; }
    TextLinkButton* changeFolderButton() const { return output_.change; }
    TextLinkButton* openFolderButton() const { return output_.open; }
    ChoiceDropdown* resolutionMenu() const { return video_.resolution; }
    ChoiceDropdown* frameRateMenu() const { return video_.frameRate; }
    ChoiceDropdown* encoderMenu() const { return video_.encoder; }
    ChoiceDropdown* rateControlMenu() const { return video_.rateControl; }
    QWidget* qualityRow() const { return video_.qualityRow; }
    QSlider* qualitySlider() const { return video_.quality; }
    QLabel* qualityValue() const { return video_.qualityValue; }
    QWidget* bitrateRow() const { return video_.bitrateRow; }
    ChoiceDropdown* bitrateMenu() const { return video_.bitrate; }
    ChoiceDropdown* keyframeMenu() const { return video_.keyframe; }
    ToggleSwitch* cursorSwitch() const { return video_.cursor; }
    ChoiceDropdown* countdownMenu() const { return video_.countdown; }
    ToggleSwitch* systemAudioSwitch() const { return audio_.systemSwitch; }
    ChoiceDropdown* systemAudioMenu() const { return audio_.systemDevice; }
    ToggleSwitch* microphoneSwitch() const { return audio_.micSwitch; }
    ChoiceDropdown* microphoneMenu() const { return audio_.micDevice; }
    QLabel* noMicrophoneLabel() const { return audio_.noMic; }
    HotKeyRow* hotKeyRow(HotKey which) const;
    ChoiceDropdown* recordHotKeyStartsMenu() const { return hotKeys_.starts; }
    QWidget* whileRecordingRow() const { return hotKeys_.whileRow; }
    ChoiceDropdown* whileRecordingMenu() const { return hotKeys_.whileRecording; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    struct OutputSection {
        ElidedLabel* folder = nullptr;
        TextLinkButton* change = nullptr;
        TextLinkButton* open = nullptr;
    };
    struct VideoSection {
        ChoiceDropdown* resolution = nullptr;
        ChoiceDropdown* frameRate = nullptr;
        ChoiceDropdown* encoder = nullptr;
        ChoiceDropdown* rateControl = nullptr;
        QWidget* qualityRow = nullptr;
        QSlider* quality = nullptr;
        QLabel* qualityValue = nullptr;
        QWidget* bitrateRow = nullptr;
        ChoiceDropdown* bitrate = nullptr;
        ChoiceDropdown* keyframe = nullptr;
        ToggleSwitch* cursor = nullptr;
        ChoiceDropdown* countdown = nullptr;
    };
    struct AudioSection {
        ToggleSwitch* systemSwitch = nullptr;
        ChoiceDropdown* systemDevice = nullptr;
        ToggleSwitch* micSwitch = nullptr;
        ChoiceDropdown* micDevice = nullptr;
        QLabel* noMic = nullptr;
    };
    struct HotKeySection {
        HotKeyRow* overlay = nullptr;
        HotKeyRow* record = nullptr;
        HotKeyRow* pause = nullptr;
        ChoiceDropdown* starts = nullptr;
        QWidget* whileRow = nullptr;
        ChoiceDropdown* whileRecording = nullptr;
    };

    // Builders of the four sections (recording_settings_panel_sections.cpp).
    QWidget* outputSection();
    QWidget* videoSection();
    QWidget* audioSection();
    QWidget* hotKeySection();
    template <class T>
    ChoiceDropdown* dropdown(const std::vector<Choice<T>>& choices,
                             std::function<RecordingSettings::Changes(T)> change);

    void showSettings();
    void showVideo();
    void showAudio();
    void showHotKeys();
    void change(const RecordingSettings::Changes& changes) const;
    std::string folder() const;

    Task<void> loadDevices();
    Task<void> pickFolder();
    Task<void> recordHotKey(HotKey which);
    static RecordingSettings::Changes hotKeyChange(HotKey which,
                                                   std::optional<HotKeyBinding> binding);

    RecordingSettings settings_;
    std::function<void(RecordingSettings)> onChanged_;
    Services services_;
    std::vector<AudioDevice> devices_;
    bool devicesAsked_ = false;
    OutputSection output_;
    VideoSection video_;
    AudioSection audio_;
    HotKeySection hotKeys_;
    AliveGuard alive_;
};

}  // namespace pictavo
