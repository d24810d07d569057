/*
 * Puts a RecordingSettingsPanel through the clicks and picks of a user and checks two things: what
 * its controls show and which RecordingSettings it reports. The fixture closes the loop: a
 * reported change is appended to changes and handed back through setSettings, so labels are read
 * after the full round trip. The folder, hot key and device services answer from fixture fields,
 * which a test fills before the tap or the make() that asks for them. Device lists come from a
 * coroutine that can wait on a ManualScheduler, so a test decides whether the answer arrives
 * before or after the panel is gone.
 */
#include "app/components/recording/recording_settings_panel.h"
#include "unit/app/choose_entry.h"

#include <QLabel>
#include <QMenu>
#include <QSlider>
#include <QTest>

#include <gtest/gtest.h>

#include "app/components/buttons/icon_button.h"
#include "app/components/buttons/text_link_button.h"
#include "app/components/recording/choice_dropdown.h"
#include "app/components/recording/elided_label.h"
#include "app/components/recording/hotkey_chip.h"
#include "app/components/recording/hotkey_row.h"
#include "app/components/settings/toggle_switch.h"
#include "core/async/manual_scheduler.h"
#include "unit/app/look_test_support.h"

namespace pictavo {
namespace {

using testing::chooseEntry;

using namespace std::chrono_literals;
using HotKey = RecordingSettingsPanel::HotKey;

// The shortcut test expects this key to be displayed as K, as in "Ctrl+Shift+K".
constexpr PhysicalKey kK = PhysicalKey::keyboard(0x0E);
// Stands in for the folder of settings that name none; see folderFor in services().
const std::string kVideos = "/home/ada/Videos/Pictavo";

// The isOutput flag decides which list a device lands in: this one is expected among the system
// audio entries and not among the microphones.
const AudioDevice kSpeakers{.id = "out-1", .deviceName = "Speakers", .isOutput = true};
const AudioDevice kMicA{.id = "mic-a", .deviceName = "Desk microphone"};
// As the default input, its name appears twice in the microphone list: inside "Default (Headset)"
// and as its own entry.
const AudioDevice kMicB{.id = "mic-b", .deviceName = "Headset", .isDefault = true};

// The panel as its owner uses it: every change is stored and shown again, and what the services
// were asked is written down.
class RecordingSettingsPanelTest : public ::testing::Test {
protected:
    void SetUp() override { look_test::ensureFonts(); }

    // The lambdas capture the fixture, not the panel. A test's panels are locals of its body, so
    // they are destroyed before the fixture that these functions use.
    RecordingSettingsPanel::Services services() {
        return {
            .folderFor =
                [](const RecordingSettings& settings) {
                    return settings.folder().value_or(kVideos);
                },
            // Not a coroutine itself: the request outlives the panel and the function it holds.
            .listAudioDevices = [this] { return listDevices(); },
            .pickFolder = [this](std::string initial) -> Task<std::optional<std::string>> {
                // There is no co_await in this body, so once started it runs straight to its
                // co_return. A wait here would make the code after it read the captured pointer
                // through the lambda object, which would then still have to exist.
                pickedFrom.push_back(initial);
                co_return nextFolder;
            },
            .openFolder = [this](std::string folder) { opened.push_back(folder); },
            .recordHotKey = [this]() -> Task<std::optional<RecordedHotKey>> {
                // The value is not used up: later recordings get the same answer until a test sets
                // another. Empty means the user cancelled.
                co_return nextRecording;
            },
        };
    }

    // A member coroutine keeps the fixture pointer in its own frame, so it can resume after the
    // panel that asked for the list has been deleted.
    Task<std::vector<AudioDevice>> listDevices() {
        // Counted before the wait and before the failure, so a request shows up here even if it is
        // never answered.
        ++deviceRequests;
        if (deviceDelay) {
            // Stays suspended until a test moves the manual clock on by 50 ms; no real time
            // passes.
            co_await delay(scheduler, 50ms);
        }
        if (devicesFail) {
            // The panel is expected to treat this like an empty list: the "failed" case below
            // shows the same entries as "none".
            throw std::runtime_error("no sound server");
        }
        // Read after the wait, so the answer is the list as it stands at that moment, not as it
        // was at the request.
        co_return devices;
    }

    // Builds a panel, shows it and lets pending events run, so that the device request has been
    // made, and without deviceDelay answered, by the time a test looks. Fields that shape the
    // device answer must therefore be set before this call.
    std::unique_ptr<RecordingSettingsPanel> make(RecordingSettings settings = {},
                                                 PictavoPalette palette = PictavoPalette::light()) {
        auto panel = std::make_unique<RecordingSettingsPanel>(
            palette, std::move(settings),
            [this](RecordingSettings next) {
                // Copied first and moved second; the other order would store a moved-from value.
                changes.push_back(next);
                // Goes through the pointer set below, so the panel must not report a change while
                // it is being constructed.
                shown->setSettings(std::move(next));
            },
            services());
        shown = panel.get();
        panel->resize(680, 1200);
        // isVisible() is true only when the ancestors are shown too, so the row visibility checks
        // need a panel that is really on display.
        panel->show();
        QCoreApplication::processEvents();
        return panel;
    }

    // Needs at least one recorded change, since back() on an empty vector is undefined. Tests that
    // expect no change look at changes itself.
    const RecordingSettings& last() const { return changes.back(); }

    static void tap(QWidget* widget) {
        // ASSERT_NE returns from this helper only; the calling test carries on with the failure
        // recorded.
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        QCoreApplication::processEvents();
    }

    // Opens the drop-down and picks the entry labelled `label`, as the user would.
    ManualScheduler scheduler;
    // Not owned. It points at the panel made last, so if two are alive the changes of both are
    // shown in the newer one.
    RecordingSettingsPanel* shown = nullptr;
    // Oldest first, one entry per reported change, each a complete set of settings and not a
    // difference.
    std::vector<RecordingSettings> changes;
    std::vector<AudioDevice> devices;
    bool devicesFail = false;
    bool deviceDelay = false;
    int deviceRequests = 0;
    std::vector<std::string> pickedFrom;
    std::vector<std::string> opened;
    // Empty plays a dismissed folder dialog.
    std::optional<std::string> nextFolder;
    std::optional<RecordedHotKey> nextRecording;
};

TEST_F(RecordingSettingsPanelTest, DefaultSettingsShowTheirLabels) {
    // An output device is present, yet the system audio menu is still expected to read plain
    // "Default", without a device name as microphones have.
    devices = {kSpeakers};
    auto panel = make();
    const std::vector<std::pair<ChoiceDropdown*, QString>> expected{
        {panel->resolutionMenu(), "Original (area size)"},
        {panel->frameRateMenu(), "30 fps"},
        {panel->encoderMenu(), "Auto \u2014 H.264, or H.265 above 4K (recommended)"},
        {panel->rateControlMenu(), "VBR \u2014 variable bitrate"},
        {panel->bitrateMenu(), "Auto (from resolution and fps)"},
        {panel->keyframeMenu(), "2 s (recommended)"},
        {panel->countdownMenu(), "3 seconds"},
        {panel->systemAudioMenu(), "Default"},
        {panel->recordHotKeyStartsMenu(), "Full screen, right away"},
        {panel->whileRecordingMenu(), "Nothing on screen, lowest load (like Drovane)"},
    };
    for (const auto& [menu, label] : expected) {
        EXPECT_EQ(menu->currentLabel(), label);
    }
    EXPECT_EQ(panel->folderLabel()->text(), QString::fromStdString(kVideos));
    EXPECT_TRUE(panel->cursorSwitch()->value());
    EXPECT_TRUE(panel->systemAudioSwitch()->value());
    EXPECT_FALSE(panel->microphoneSwitch()->value());
    // Follows from the VBR label above: a bitrate mode shows the bitrate row and hides the quality
    // row.
    EXPECT_TRUE(panel->bitrateRow()->isVisible());
    EXPECT_FALSE(panel->qualityRow()->isVisible());
    EXPECT_TRUE(panel->whileRecordingRow()->isVisible());
    const std::vector<std::pair<HotKey, QString>> shortcuts{
        {HotKey::overlay, "Alt+X"}, {HotKey::record, "Ctrl+Alt+R"}, {HotKey::pause, "Ctrl+Alt+P"}};
    for (const auto& [which, label] : shortcuts) {
        HotKeyRow* row = panel->hotKeyRow(which);
        EXPECT_EQ(row->chip()->text(), label);
        EXPECT_TRUE(row->chip()->isSet());
        EXPECT_EQ(row->recordButton()->options().text, "Change");
        EXPECT_TRUE(row->clearButton()->isEnabled());
    }
    EXPECT_TRUE(changes.empty());  // showing is no change
}

TEST_F(RecordingSettingsPanelTest, RateControlSwapsTheBitrateAndQualityRows) {
    // Stored in kbps and shown in Mbps with one decimal: 20000 becomes "20.0 Mbps".
    auto panel = make(RecordingSettings({.bitrateKbps = 20000}));
    EXPECT_EQ(panel->bitrateMenu()->currentLabel(), "20.0 Mbps");
    chooseEntry(panel->rateControlMenu(), "Quality \u2014 constant quality");
    EXPECT_EQ(last().rateControl(), "quality");
    EXPECT_TRUE(panel->qualityRow()->isVisible());
    EXPECT_FALSE(panel->bitrateRow()->isVisible());
    EXPECT_EQ(panel->qualitySlider()->value(), 70);
    EXPECT_EQ(panel->qualityValue()->text(), "70");

    // Moving the slider reports a change, which comes back through setSettings with the same 85.
    // QSlider emits nothing for an unchanged value, so the round trip ends there.
    panel->qualitySlider()->setValue(85);
    EXPECT_EQ(last().quality(), 85);
    EXPECT_EQ(panel->qualityValue()->text(), "85");

    chooseEntry(panel->rateControlMenu(), "CBR \u2014 constant bitrate");
    EXPECT_EQ(last().rateControl(), "cbr");
    EXPECT_TRUE(panel->bitrateRow()->isVisible());
    EXPECT_FALSE(panel->qualityRow()->isVisible());
    // The bitrate survived the time its row was hidden, just as the quality of 85 survives the
    // switch back to CBR.
    EXPECT_EQ(panel->bitrateMenu()->currentLabel(), "20.0 Mbps");
    EXPECT_EQ(last().bitrateKbps(), 20000);
    EXPECT_EQ(last().quality(), 85);
}

TEST_F(RecordingSettingsPanelTest, AnUnlistedBitrateShowsAutoAndStaysStored) {
    // 6000 falls between the listed 5.0 and 8.0 Mbps entries. The menu has no label for it and
    // shows Auto, but the stored number must not be rounded or reset.
    auto panel = make(RecordingSettings({.bitrateKbps = 6000}));
    EXPECT_EQ(
        panel->bitrateMenu()->labels(),
        (std::vector<QString>{"Auto (from resolution and fps)", "2.5 Mbps", "5.0 Mbps", "8.0 Mbps",
                              "12.0 Mbps", "20.0 Mbps", "35.0 Mbps", "50.0 Mbps", "80.0 Mbps"}));
    EXPECT_EQ(panel->bitrateMenu()->currentLabel(), "Auto (from resolution and fps)");
    // Changes an unrelated field, to prove that the panel passes the 6000 through and does not
    // write back the Auto it displays.
    chooseEntry(panel->frameRateMenu(), "60 fps");
    EXPECT_EQ(last().fps(), 60);
    EXPECT_EQ(last().bitrateKbps(), 6000);
    // Auto is already displayed, so a listed rate is picked first; choosing Auto afterwards is
    // then a visible switch, stored as 0.
    chooseEntry(panel->bitrateMenu(), "2.5 Mbps");
    EXPECT_EQ(last().bitrateKbps(), 2500);
    chooseEntry(panel->bitrateMenu(), "Auto (from resolution and fps)");
    EXPECT_EQ(last().bitrateKbps(), 0);
}

TEST_F(RecordingSettingsPanelTest, OtherDropdownsStoreTheirValues) {
    auto panel = make();
    chooseEntry(panel->resolutionMenu(), "4K (2160p)");
    chooseEntry(panel->resolutionMenu(), "1440p");
    chooseEntry(panel->encoderMenu(), "H.265 / HEVC (smaller files, up to 8K)");
    chooseEntry(panel->keyframeMenu(), "5 s");
    chooseEntry(panel->countdownMenu(), "Off");
    tap(panel->cursorSwitch());
    // All values are read from the last change alone. That works only if each pick builds on the
    // settings left by the one before, not on those the panel started with.
    EXPECT_EQ(last().outputHeight(), 1440);
    EXPECT_EQ(last().codec(), "hevc");
    EXPECT_EQ(last().keyframeSeconds(), 5);
    EXPECT_EQ(last().countdown(), 0);
    EXPECT_FALSE(last().cursor());
    EXPECT_EQ(panel->resolutionMenu()->labels().back(), "8K (4320p)");
}

TEST_F(RecordingSettingsPanelTest, DeviceListsOfferTheDefaultAndEachDevice) {
    struct Case {
        const char* name;
        std::vector<AudioDevice> devices;
        bool fails;
        std::vector<QString> outputs;
        std::optional<std::vector<QString>> microphones;  // none: "No microphone found"
    };
    // "failed" lists two devices but throws before returning them, so neither may appear. In "two
    // microphones" the speakers between the two inputs are filtered out, and the inputs keep their
    // order behind the default entry.
    const std::vector<Case> cases{
        {"none", {}, false, {"Default"}, std::nullopt},
        {"failed", {kSpeakers, kMicA}, true, {"Default"}, std::nullopt},
        {"two microphones",
         {kMicA, kSpeakers, kMicB},
         false,
         {"Default", "Speakers"},
         std::vector<QString>{"Default (Headset)", "Desk microphone", "Headset"}},
    };
    for (const Case& c : cases) {
        devices = c.devices;
        devicesFail = c.fails;
        // A new panel for each case, because a panel asks for its devices once and would keep the
        // list of the previous case.
        auto panel = make(RecordingSettings({.microphone = true}));
        EXPECT_EQ(panel->systemAudioMenu()->labels(), c.outputs) << c.name;
        // The menu and the label exclude each other: one case shows exactly one of them.
        EXPECT_EQ(panel->microphoneMenu()->isVisible(), c.microphones.has_value()) << c.name;
        EXPECT_EQ(panel->noMicrophoneLabel()->isVisible(), !c.microphones) << c.name;
        EXPECT_EQ(panel->noMicrophoneLabel()->text(), "No microphone found");
        if (c.microphones) {
            EXPECT_EQ(panel->microphoneMenu()->labels(), *c.microphones) << c.name;
        }
    }
}

TEST_F(RecordingSettingsPanelTest, AMissingStoredDeviceShowsTheDefaultAndStays) {
    devices = {kMicA, kMicB};
    // No listed device has this id, so the menu falls back to the default entry while the id stays
    // in the settings, ready for the device's return.
    auto panel = make(RecordingSettings({.microphone = true, .microphoneDevice = "unplugged"}));
    EXPECT_EQ(panel->microphoneMenu()->currentLabel(), "Default (Headset)");
    tap(panel->cursorSwitch());
    EXPECT_EQ(last().microphoneDevice(), "unplugged");
    chooseEntry(panel->microphoneMenu(), "Desk microphone");
    EXPECT_EQ(last().microphoneDevice(), "mic-a");
    EXPECT_EQ(panel->microphoneMenu()->currentLabel(), "Desk microphone");
    chooseEntry(panel->microphoneMenu(), "Default (Headset)");
    // The default is stored as no id at all, not as "mic-b", so it does not tie the settings to
    // the device that is the default now.
    EXPECT_EQ(last().microphoneDevice(), std::nullopt);

    // Asked once, not at every showing.
    panel->hide();
    panel->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(deviceRequests, 1);
}

TEST_F(RecordingSettingsPanelTest, ADeviceDropdownOpensOnlyWhileItsSwitchIsOn) {
    devices = {kSpeakers, kMicA};
    auto panel = make();
    EXPECT_TRUE(panel->systemAudioMenu()->isEnabled());
    // Off by default, so the menu is disabled although a microphone was found.
    EXPECT_FALSE(panel->microphoneMenu()->isEnabled());
    tap(panel->microphoneMenu());
    EXPECT_EQ(panel->microphoneMenu()->openMenu(), nullptr);

    // System audio starts switched on, so one tap turns it off and disables the menu beside it.
    tap(panel->systemAudioSwitch());
    EXPECT_FALSE(last().systemAudio());
    EXPECT_FALSE(panel->systemAudioMenu()->isEnabled());
    tap(panel->systemAudioMenu());
    EXPECT_EQ(panel->systemAudioMenu()->openMenu(), nullptr);

    tap(panel->microphoneSwitch());
    EXPECT_TRUE(last().microphone());
    chooseEntry(panel->microphoneMenu(), "Desk microphone");
    EXPECT_EQ(last().microphoneDevice(), "mic-a");
}

TEST_F(RecordingSettingsPanelTest, AreaSelectionFirstHidesWhileItRecordsAndKeepsItsValue) {
    auto panel = make(RecordingSettings({.hotKeyShowsControls = true}));
    EXPECT_EQ(panel->whileRecordingMenu()->currentLabel(), "Show controls and drawing tools");
    chooseEntry(panel->recordHotKeyStartsMenu(), "Area selection first");
    EXPECT_FALSE(last().hotKeyStartsFullScreen());
    // Hiding the row must not reset its value: it was true before the switch to area selection and
    // is still true when the row returns.
    EXPECT_TRUE(last().hotKeyShowsControls());
    EXPECT_FALSE(panel->whileRecordingRow()->isVisible());
    chooseEntry(panel->recordHotKeyStartsMenu(), "Full screen, right away");
    EXPECT_TRUE(panel->whileRecordingRow()->isVisible());
    chooseEntry(panel->whileRecordingMenu(), "Nothing on screen, lowest load (like Drovane)");
    EXPECT_FALSE(last().hotKeyShowsControls());
}

TEST_F(RecordingSettingsPanelTest, AShortcutIsClearedAndRecorded) {
    auto panel = make();
    HotKeyRow* pause = panel->hotKeyRow(HotKey::pause);
    tap(pause->clearButton());
    EXPECT_EQ(last().pauseHotKey(), std::nullopt);
    // Clearing one shortcut leaves the others alone.
    EXPECT_EQ(last().recordHotKey(), RecordingSettings::defaultRecordHotKey());
    EXPECT_EQ(pause->chip()->text(), "None");
    EXPECT_FALSE(pause->chip()->isSet());
    EXPECT_EQ(pause->recordButton()->options().text, "Set");
    EXPECT_FALSE(pause->clearButton()->isEnabled());
    const std::size_t before = changes.size();
    // The button is disabled once there is nothing to clear, so this tap must not report a change.
    tap(pause->clearButton());
    EXPECT_EQ(changes.size(), before);

    // nextRecording is still empty here, so the old state stays.
    tap(pause->recordButton());  // cancelled
    EXPECT_EQ(changes.size(), before);

    nextRecording = RecordedHotKey{kK, {HotKeyModifier::control, HotKeyModifier::shift}};
    tap(pause->recordButton());
    EXPECT_EQ(last().pauseHotKey(),
              HotKeyBinding(kK, {HotKeyModifier::control, HotKeyModifier::shift}));
    EXPECT_EQ(pause->chip()->text(), "Ctrl+Shift+K");
    EXPECT_EQ(pause->recordButton()->options().text, "Change");
    EXPECT_TRUE(pause->clearButton()->isEnabled());

    // The same key with another modifier goes to a different row; the pause shortcut recorded
    // before must keep its own binding.
    nextRecording = RecordedHotKey{kK, {HotKeyModifier::alt}};
    tap(panel->hotKeyRow(HotKey::overlay)->recordButton());
    EXPECT_EQ(last().overlayHotKey(), HotKeyBinding(kK, {HotKeyModifier::alt}));
    EXPECT_EQ(last().pauseHotKey(),
              HotKeyBinding(kK, {HotKeyModifier::control, HotKeyModifier::shift}));
}

TEST_F(RecordingSettingsPanelTest, TheFolderIsPickedFromWhereRecordingsGoAndOpened) {
    auto panel = make();
    tap(panel->changeFolderButton());  // dismissed
    EXPECT_TRUE(changes.empty());
    nextFolder = "/home/ada/Screencasts";
    tap(panel->changeFolderButton());
    EXPECT_EQ(last().folder(), "/home/ada/Screencasts");
    EXPECT_EQ(panel->folderLabel()->text(), "/home/ada/Screencasts");
    // The second pick also starts from the default folder, since the first was dismissed and
    // stored nothing.
    EXPECT_EQ(pickedFrom, (std::vector<std::string>{kVideos, kVideos}));
    tap(panel->openFolderButton());
    EXPECT_EQ(opened, (std::vector<std::string>{"/home/ada/Screencasts"}));
}

TEST_F(RecordingSettingsPanelTest, DevicesThatArriveAfterThePanelIsGoneAreDropped) {
    devices = {kMicA};
    deviceDelay = true;
    auto panel = make();
    // The request has been made but is suspended on the manual clock, so the panel's list is still
    // empty.
    EXPECT_EQ(deviceRequests, 1);
    EXPECT_TRUE(panel->devices().empty());
    scheduler.advance(50ms);
    EXPECT_EQ(panel->devices(), devices);

    // Its request starts at 50 ms on the manual clock and falls due at 100 ms. The panel is
    // deleted in between, and the next advance resumes the coroutine with no panel left to receive
    // the list.
    auto gone = make();
    gone.reset();
    scheduler.advance(50ms);  // touches nothing of the deleted panel (the sanitizer would see it)
    EXPECT_EQ(deviceRequests, 2);
}

}  // namespace
}  // namespace pictavo
