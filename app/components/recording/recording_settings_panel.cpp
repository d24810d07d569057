/*
 * Shows one copy of the recording settings in the panel's controls and passes edits on to the
 * owner. An edit runs in a ring: a control's handler calls change, the owner receives an altered
 * copy, and its call to setSettings rewrites the controls from the new settings_. Work that waits
 * for the recorder, the folder picker or the shortcut recorder runs in detached tasks. The panel
 * can be gone when such a task resumes, so each one checks its watch on alive_ before it touches a
 * member again.
 */
#include "app/components/recording/recording_settings_panel.h"

#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include "app/components/recording/audio_device_choices.h"
#include "app/components/recording/choice_dropdown.h"
#include "app/components/recording/elided_label.h"
#include "app/components/recording/hotkey_row.h"
#include "app/components/settings/toggle_switch.h"
#include "app/services/key_labels.h"

namespace pictavo {
namespace {

constexpr int kSectionGap = 20;

// An unset shortcut stays an empty optional, so the row can tell "none" from a text.
std::optional<QString> shortcutLabel(const std::optional<HotKeyBinding>& binding) {
    if (!binding) {
        return std::nullopt;
    }
    return QString::fromStdString(formatHotKey(binding->key(), binding->modifiers()));
}

}  // namespace

RecordingSettingsPanel::RecordingSettingsPanel(const PictavoPalette& palette,
                                               RecordingSettings settings,
                                               std::function<void(RecordingSettings)> onChanged,
                                               Services services, QWidget* parent)
    : ThemedWidget(palette, parent),
      settings_(std::move(settings)),
      onChanged_(std::move(onChanged)),
      services_(std::move(services)) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kSectionGap);
    // The builders fill the widget pointers in output_, video_, audio_ and hotKeys_, which start
    // as null. showSettings writes through them, so it has to come after all four.
    layout->addWidget(outputSection());
    layout->addWidget(videoSection());
    layout->addWidget(audioSection());
    layout->addWidget(hotKeySection());
    showSettings();
}

// Redraws every section. The device lists are rebuilt from the devices_ already held, without
// asking the recorder again.
void RecordingSettingsPanel::setSettings(RecordingSettings settings) {
    settings_ = std::move(settings);
    showSettings();
}

HotKeyRow* RecordingSettingsPanel::hotKeyRow(HotKey which) const {
    switch (which) {
        case HotKey::overlay:
            return hotKeys_.overlay;
        case HotKey::record:
            return hotKeys_.record;
        case HotKey::pause:
            return hotKeys_.pause;
    }
    return nullptr;
}

void RecordingSettingsPanel::showEvent(QShowEvent* e) {
    ThemedWidget::showEvent(e);
    // Asked once: the list is only what the choices offer, and asking wakes the recorder.
    if (!devicesAsked_ && services_.listAudioDevices) {
        // Set before the task starts, so hiding and showing the panel while the answer is pending
        // does not ask twice. It is not reset, not even when the request fails.
        devicesAsked_ = true;
        loadDevices().detach();
    }
}

// Worked out anew from settings_ on each call; empty when the owner gave no folderFor.
std::string RecordingSettingsPanel::folder() const {
    return services_.folderFor ? services_.folderFor(settings_) : std::string();
}

// Leaves settings_ as it is. Each copy starts from the settings last handed in, so the owner has
// to answer with setSettings before the next edit, or that edit's copy lacks the previous one.
void RecordingSettingsPanel::change(const RecordingSettings::Changes& changes) const {
    if (onChanged_) {
        onChanged_(settings_.copyWith(changes));
    }
}

void RecordingSettingsPanel::showSettings() {
    output_.folder->setText(QString::fromStdString(folder()));
    showVideo();
    showAudio();
    showHotKeys();
}

void RecordingSettingsPanel::showVideo() {
    namespace choices = recording_choices;
    const RecordingSettings& s = settings_;
    // choiceIndex turns the stored value into a position: a height of 1440 is entry 2 of 0, 1080,
    // 1440, 2160, 4320. A height not in the list gives 0, "Original".
    video_.resolution->setCurrent(choiceIndex(choices::resolutions(), s.outputHeight()));
    video_.frameRate->setCurrent(choiceIndex(choices::frameRates(), s.fps()));
    video_.encoder->setCurrent(choiceIndex(choices::encoders(), s.codec()));
    video_.rateControl->setCurrent(choiceIndex(choices::rateControls(), s.rateControl()));
    // Quality and bitrate are alternatives, so one of the two rows is visible at a time. The
    // stored value behind the hidden row is kept.
    const bool byQuality = s.rateControl() == "quality";
    video_.qualityRow->setVisible(byQuality);
    video_.bitrateRow->setVisible(!byQuality);
    {
        // Showing the stored value is no change of the user's.
        const QSignalBlocker quiet(video_.quality);
        video_.quality->setValue(static_cast<int>(s.quality()));
    }
    // The number follows the settings and not the slider: during a drag it moves once the owner
    // has handed the new settings back.
    video_.qualityValue->setText(QString::number(s.quality()));
    // Any bitrate the list does not offer shows as "Auto" and stays stored as it is.
    video_.bitrate->setCurrent(choiceIndex(choices::bitrates(), s.bitrateKbps()));
    video_.keyframe->setCurrent(choiceIndex(choices::keyframeIntervals(), s.keyframeSeconds()));
    video_.cursor->setValue(s.cursor());
    video_.countdown->setCurrent(choiceIndex(choices::countdowns(), s.countdown()));
}

void RecordingSettingsPanel::showAudio() {
    // The flag picks the side: true for the computer's outputs, false for microphones. The
    // handlers in audioSection build the same lists with the same flags, which is what makes their
    // positions agree with the labels shown here.
    const AudioDeviceChoices outputs(devices_, true);
    const AudioDeviceChoices microphones(devices_, false);
    audio_.systemSwitch->setValue(settings_.systemAudio());
    // Labels go in first, since the index set next counts positions in this new list.
    audio_.systemDevice->setLabels(outputs.labels());
    audio_.systemDevice->setCurrent(outputs.indexOf(settings_.systemAudioDevice()));
    // Switching the source off only greys out its device list; the chosen device stays selected
    // and stored.
    audio_.systemDevice->setEnabled(settings_.systemAudio());
    audio_.micSwitch->setValue(settings_.microphone());
    audio_.micDevice->setLabels(microphones.labels());
    audio_.micDevice->setCurrent(microphones.indexOf(settings_.microphoneDevice()));
    audio_.micDevice->setEnabled(settings_.microphone());
    audio_.micDevice->setVisible(microphones.hasDevices());
    audio_.noMic->setVisible(!microphones.hasDevices());
}

void RecordingSettingsPanel::showHotKeys() {
    hotKeys_.overlay->setShortcut(shortcutLabel(settings_.overlayHotKey()));
    hotKeys_.record->setShortcut(shortcutLabel(settings_.recordHotKey()));
    hotKeys_.pause->setShortcut(shortcutLabel(settings_.pauseHotKey()));
    hotKeys_.starts->setCurrent(
        choiceIndex(recording_choices::recordHotKeyStarts(), settings_.hotKeyStartsFullScreen()));
    // The choice of what shows while recording is offered only when the hotkey starts full screen.
    // Hiding the row does not change the stored value.
    hotKeys_.whileRow->setVisible(settings_.hotKeyStartsFullScreen());
    hotKeys_.whileRecording->setCurrent(
        choiceIndex(recording_choices::whileRecording(), settings_.hotKeyShowsControls()));
}

Task<void> RecordingSettingsPanel::loadDevices() {
    // Taken before the first wait, while the panel is sure to exist. The watch lives in the
    // coroutine, so it can still be asked when the panel is gone.
    const AliveGuard::Watch alive = alive_.watch();
    std::vector<AudioDevice> devices;
    try {
        devices = co_await services_.listAudioDevices();
    } catch (const std::exception&) {
        // Without a list the drop-downs offer the default devices only.
        co_return;
    }
    if (!alive) {
        co_return;
    }
    // Replaces the whole list; only the audio section reads it, so only that one is redrawn.
    devices_ = std::move(devices);
    showAudio();
}

Task<void> RecordingSettingsPanel::pickFolder() {
    if (!services_.pickFolder) {
        co_return;
    }
    const AliveGuard::Watch alive = alive_.watch();
    std::string initial = folder();
    const std::optional<std::string> picked = co_await services_.pickFolder(std::move(initial));
    // A dismissed picker gives no value and changes nothing. change reads settings_ now, not when
    // the picker opened, so edits made in the meantime are kept.
    if (alive && picked) {
        change({.folder = std::optional<std::string>(*picked)});
    }
}

Task<void> RecordingSettingsPanel::recordHotKey(HotKey which) {
    if (!services_.recordHotKey) {
        co_return;
    }
    const AliveGuard::Watch alive = alive_.watch();
    const std::optional<RecordedHotKey> recorded = co_await services_.recordHotKey();
    if (alive && recorded) {
        change(hotKeyChange(which, HotKeyBinding(recorded->key, recorded->modifiers)));
    }
}

// Fills the one field that belongs to the shortcut. An empty binding is what a row's clear handler
// passes to remove it.
RecordingSettings::Changes RecordingSettingsPanel::hotKeyChange(
    HotKey which, std::optional<HotKeyBinding> binding) {
    switch (which) {
        case HotKey::overlay:
            return {.overlayHotKey = std::move(binding)};
        case HotKey::record:
            return {.recordHotKey = std::move(binding)};
        case HotKey::pause:
            return {.pauseHotKey = std::move(binding)};
    }
    return {};
}

}  // namespace pictavo
