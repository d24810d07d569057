/*
 * Builds the four sections of the panel and wires their controls. A builder creates its controls,
 * keeps pointers to those that are updated later, and puts them in rows on a card under a heading.
 * Most handlers turn the user's pick into a Changes with one field set and pass it to change; the
 * folder and shortcut buttons start a task or call a service instead. Stored values are not filled
 * in here: the constructor calls showSettings once all four builders have run.
 */
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

#include "app/components/base/role_label.h"
#include "app/components/buttons/text_link_button.h"
#include "app/components/recording/audio_device_choices.h"
#include "app/components/recording/choice_dropdown.h"
#include "app/components/recording/control_row.h"
#include "app/components/recording/elided_label.h"
#include "app/components/recording/hotkey_row.h"
#include "app/components/recording/recording_settings_panel.h"
#include "app/components/recording/settings_card.h"
#include "app/components/settings/section_label.h"
#include "app/components/settings/toggle_switch.h"
#include "app/theme/icons.h"
#include "app/theme/text_styles.h"

namespace pictavo {
namespace {

// A fixed width keeps the slider from changing length as the number goes from "9" to "100".
constexpr int kQualityValueWidth = 36;

// A heading over its card, 8 apart, with whatever follows the card under it.
QWidget* section(const PictavoPalette& palette, const QString& heading, char16_t icon,
                 const std::vector<QWidget*>& content) {
    // Created without a parent; the panel's layout adopts the column when the constructor adds it,
    // and the column's layout adopts the heading and the content.
    auto* column = new QWidget;
    column->setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    // No general spacing, so the gap of 8 falls between heading and card alone. Whatever follows
    // the card has to bring its own distance, as the note in videoSection does.
    layout->setSpacing(0);
    layout->addWidget(new SectionLabel(palette, heading, icon));
    layout->addSpacing(8);
    for (QWidget* widget : content) {
        layout->addWidget(widget);
    }
    return column;
}

RoleLabel* text(const PictavoPalette& palette, const QString& content, PaletteRole role,
                double size) {
    return new RoleLabel(palette, content, role, TextStyle().withSize(size).font());
}

// onTap is moved into the button, so whatever it captures has to stay valid as long as the button
// can be clicked.
TextLinkButton* link(const PictavoPalette& palette, const QString& label,
                     std::function<void()> onTap) {
    return new TextLinkButton(palette,
                              TextLinkButton::Options{.text = label,
                                                      .color = PaletteRole::accent,
                                                      .size = 12.5,
                                                      .weight = 600,
                                                      .paddingH = 10,
                                                      .paddingV = 6},
                              std::move(onTap));
}

}  // namespace

template <class T>
ChoiceDropdown* RecordingSettingsPanel::dropdown(
    const std::vector<Choice<T>>& choices, std::function<RecordingSettings::Changes(T)> changes) {
    return new ChoiceDropdown(
        pictavoPalette(), choiceLabels(choices),
        [this, &choices, changes](std::size_t index) { change(changes(choices[index].value)); });
}

QWidget* RecordingSettingsPanel::outputSection() {
    const PictavoPalette& palette = pictavoPalette();
    output_.folder = new ElidedLabel(palette, PaletteRole::textMuted, TextStyle().withSize(12.5));
    // A click handler cannot wait for the picker, so the task is detached and reports its result
    // through change.
    output_.change =
        link(palette, QStringLiteral("Change\u2026"), [this] { pickFolder().detach(); });
    // The folder is worked out at the click, so the button opens the one that belongs to the
    // current settings.
    output_.open = link(palette, QStringLiteral("Open"), [this] {
        if (services_.openFolder) {
            services_.openFolder(folder());
        }
    });
    auto* card = new SettingsCard(palette);
    card->addRow(makeControlRow(palette, QStringLiteral("Recording folder"),
                                {output_.folder, output_.change, output_.open}, 4));
    // Plain text without a handler: the format is shown for information and cannot be picked.
    card->addRow(
        makeControlRow(palette, QStringLiteral("Format"),
                       {text(palette, QStringLiteral("MP4 (H.264 / H.265 video, AAC audio)"),
                             PaletteRole::textPrimary, 13)}));
    return section(palette, QStringLiteral("OUTPUT"), icons::folder, {card});
}

QWidget* RecordingSettingsPanel::videoSection() {
    namespace choices = recording_choices;
    using Changes = RecordingSettings::Changes;
    const PictavoPalette& palette = pictavoPalette();
    // The type is spelled out because T cannot be deduced from a lambda passed for a std::function
    // parameter.
    video_.resolution = dropdown<std::int64_t>(
        choices::resolutions(), [](std::int64_t v) { return Changes{.outputHeight = v}; });
    video_.frameRate = dropdown<std::int64_t>(choices::frameRates(),
                                              [](std::int64_t v) { return Changes{.fps = v}; });
    video_.encoder = dropdown<std::string>(choices::encoders(),
                                           [](std::string v) { return Changes{.codec = v}; });
    video_.rateControl = dropdown<std::string>(
        choices::rateControls(), [](std::string v) { return Changes{.rateControl = v}; });
    video_.quality = new QSlider(Qt::Horizontal);
    // The range comes before the connect on purpose. A new QSlider stands at 0, so a minimum of 1
    // moves it and emits valueChanged; with the handler already connected, merely building the
    // panel would report a change of quality.
    video_.quality->setRange(1, 100);
    video_.quality->setAttribute(Qt::WA_TranslucentBackground);
    // Runs for every step of a drag, not just at its end, so the owner may get many copies in a
    // row. Values set by showVideo do not arrive here, as it blocks the slider's signals.
    connect(video_.quality, &QSlider::valueChanged, this,
            [this](int value) { change({.quality = value}); });
    video_.qualityValue = text(palette, QString(), PaletteRole::textPrimary, 13);
    video_.qualityValue->setFixedWidth(kQualityValueWidth);
    video_.qualityValue->setAlignment(Qt::AlignCenter);
    video_.bitrate = dropdown<std::int64_t>(
        choices::bitrates(), [](std::int64_t v) { return Changes{.bitrateKbps = v}; });
    video_.keyframe = dropdown<std::int64_t>(
        choices::keyframeIntervals(), [](std::int64_t v) { return Changes{.keyframeSeconds = v}; });
    video_.cursor = new ToggleSwitch(palette, true, [this](bool on) { change({.cursor = on}); });
    video_.countdown = dropdown<std::int64_t>(
        choices::countdowns(), [](std::int64_t v) { return Changes{.countdown = v}; });

    auto* card = new SettingsCard(palette);
    card->addRow(makeControlRow(palette, QStringLiteral("Resolution"), {video_.resolution}));
    card->addRow(makeControlRow(palette, QStringLiteral("Frame rate"), {video_.frameRate}));
    card->addRow(makeControlRow(palette, QStringLiteral("Encoder"), {video_.encoder}));
    card->addRow(makeControlRow(palette, QStringLiteral("Rate control"), {video_.rateControl}));
    // Keeps what addRow returns, the row wrapped with its divider, and not the control row itself.
    // showVideo hides this wrapper, so no stray line is left behind.
    video_.qualityRow = card->addRow(
        makeControlRow(palette, QStringLiteral("Quality"), {video_.quality, video_.qualityValue}));
    video_.bitrateRow =
        card->addRow(makeControlRow(palette, QStringLiteral("Bitrate"), {video_.bitrate}));
    card->addRow(makeControlRow(palette, QStringLiteral("Keyframe interval"), {video_.keyframe}));
    card->addRow(makeControlRow(palette, QStringLiteral("Record the cursor"), {video_.cursor}));
    card->addRow(makeControlRow(palette, QStringLiteral("Countdown"), {video_.countdown}));

    RoleLabel* note = text(palette,
                           QStringLiteral("8K and H.265 depend on your graphics card; if it can't "
                                          "encode them, recording says so when it starts."),
                           PaletteRole::textMuted, 11.5);
    note->setWordWrap(true);
    // The 8 on top sets the note off from the card, since section adds no space between the two.
    note->setContentsMargins(6, 8, 6, 0);
    return section(palette, QStringLiteral("VIDEO"), icons::movie, {card, note});
}

QWidget* RecordingSettingsPanel::audioSection() {
    const PictavoPalette& palette = pictavoPalette();
    // The device entries are filled in once the recorder lists them; their number changes then,
    // so the handlers read the list of the moment.
    audio_.systemSwitch =
        new ToggleSwitch(palette, true, [this](bool on) { change({.systemAudio = on}); });
    // Starts without entries; showAudio supplies the labels, first from the constructor and again
    // when the devices arrive.
    audio_.systemDevice = new ChoiceDropdown(palette, {}, [this](std::size_t index) {
        // The true has to match the flag showAudio uses for this menu. With the other flag the
        // position would be looked up among the microphones.
        change({.systemAudioDevice = AudioDeviceChoices(devices_, true).valueAt(index)});
    });
    audio_.micSwitch =
        new ToggleSwitch(palette, false, [this](bool on) { change({.microphone = on}); });
    // Same scheme as the output menu, with false for the microphone side in both places.
    audio_.micDevice = new ChoiceDropdown(palette, {}, [this](std::size_t index) {
        change({.microphoneDevice = AudioDeviceChoices(devices_, false).valueAt(index)});
    });
    audio_.noMic = text(palette, QStringLiteral("No microphone found"), PaletteRole::textMuted, 13);
    // One place for the list or the note that there is none, whichever shows.
    auto* micChoice = new QWidget;
    micChoice->setAttribute(Qt::WA_TranslucentBackground);
    micChoice->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* micLayout = new QHBoxLayout(micChoice);
    micLayout->setContentsMargins(0, 0, 0, 0);
    // showAudio makes one of these two visible. A box layout gives hidden widgets no room, so the
    // visible one takes the place without a gap.
    micLayout->addWidget(audio_.micDevice);
    micLayout->addWidget(audio_.noMic, 1);

    auto* card = new SettingsCard(palette);
    card->addRow(makeControlRow(palette, QStringLiteral("Computer audio"),
                                {audio_.systemSwitch, audio_.systemDevice}));
    card->addRow(
        makeControlRow(palette, QStringLiteral("Microphone"), {audio_.micSwitch, micChoice}));
    return section(palette, QStringLiteral("AUDIO"), icons::graphicEq, {card});
}

QWidget* RecordingSettingsPanel::hotKeySection() {
    const PictavoPalette& palette = pictavoPalette();
    // The two handlers are for setting and for clearing: the first waits for the shortcut
    // recorder, the second sends an empty binding at once. `which` is captured by value because
    // the handlers outlive this function; `palette` is used only while the rows are built.
    const auto row = [this, &palette](const QString& label, HotKey which) {
        return new HotKeyRow(
            palette, label, [this, which] { recordHotKey(which).detach(); },
            [this, which] { change(hotKeyChange(which, std::nullopt)); });
    };
    hotKeys_.overlay = row(QStringLiteral("Open overlay"), HotKey::overlay);
    hotKeys_.record = row(QStringLiteral("Start / stop recording"), HotKey::record);
    hotKeys_.pause = row(QStringLiteral("Pause / resume"), HotKey::pause);
    // The bool comes from the list entry and not from the position: position 0 means true in this
    // menu but false in the whileRecording menu below.
    hotKeys_.starts = dropdown<bool>(recording_choices::recordHotKeyStarts(), [](bool v) {
        return RecordingSettings::Changes{.hotKeyStartsFullScreen = v};
    });
    hotKeys_.whileRecording = dropdown<bool>(recording_choices::whileRecording(), [](bool v) {
        return RecordingSettings::Changes{.hotKeyShowsControls = v};
    });

    auto* card = new SettingsCard(palette);
    // A HotKeyRow carries its own label, so it goes on the card without makeControlRow.
    card->addRow(hotKeys_.overlay);
    card->addRow(hotKeys_.record);
    card->addRow(hotKeys_.pause);
    card->addRow(
        makeControlRow(palette, QStringLiteral("Record hotkey starts"), {hotKeys_.starts}));
    // Kept so that showHotKeys can hide it. As the last row it takes its divider along, and the
    // card then ends with the row above.
    hotKeys_.whileRow = card->addRow(
        makeControlRow(palette, QStringLiteral("While it records"), {hotKeys_.whileRecording}));
    return section(palette, QStringLiteral("HOTKEYS"), icons::keyboard, {card});
}

}  // namespace pictavo
