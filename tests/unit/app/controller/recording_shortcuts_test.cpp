/*
 * Checks the global shortcuts for overlay, record and pause: when they are registered, what a
 * press does in each state, and how the settings change it. Presses go through the fake shortcut
 * service to the controller, which drives the recording session, the window, the tray and the fake
 * recorder. Results are read from the shared log, the recorder's calls, the tray's menu and
 * tooltip, and the controller's state. As the clock moves just when a test advances it,
 * countdowns, elapsed times and quick repeated presses can be checked exactly.
 */
#include <QMenu>
#include <QTest>
#include <algorithm>

#include "app/components/buttons/pill_button.h"
#include "app/components/recording/choice_dropdown.h"
#include "app/components/recording/recording_settings_panel.h"
#include "app/controller/run_detached.h"
#include "app/screens/settings_screen.h"
#include "unit/app/choose_entry.h"
#include "unit/app/controller/recorder_rig.h"

namespace pictavo::app_test {
namespace {

constexpr PhysicalKey kOverlayKey{0x7001B};  // X
constexpr PhysicalKey kRecordKey{0x70015};   // R
constexpr PhysicalKey kPauseKey{0x70013};    // P
constexpr PhysicalKey kCaptureKey{0x70016};  // S of the default Ctrl+Shift+S

const std::string kRecordingIcon = "tray.setIcon :/assets/images/tray_icon_recording.png";

class RecordingShortcutsTest : public ::testing::Test, public RecorderRig {
protected:
    // Changes some recording settings on top of the current ones and saves them as a whole, so it
    // needs a started app. It returns after the due work has run, by which time the shortcuts have
    // been registered again.
    void useRecordingSettings(const RecordingSettings::Changes& changes) {
        const AppSettings& now = app->settings();
        runDetached(
            app->saveSettings(now.copyWith({.recording = now.recording().copyWith(changes)})));
        platform.scheduler.runDue();
    }
    // Keeps the order of registration, which the tests compare too: capture, overlay, record,
    // pause.
    std::vector<std::int64_t> registeredUsages() const {
        std::vector<std::int64_t> usages;
        for (const HotKey& hot : platform.shortcuts.registered) {
            usages.push_back(hot.key.usage);
        }
        return usages;
    }
    bool menuHas(const std::string& key) const {
        const std::vector<TrayMenuItem>& menu = platform.tray.menu;
        return std::any_of(menu.begin(), menu.end(),
                           [&key](const TrayMenuItem& item) { return item.key == key; });
    }
    // Null when no recording exists, so tests check it before reading the stage.
    RecordingSession* session() { return app->recording().session(); }
    // Screens grabbed since the log was last taken; takes it.
    long grabCount() {
        // Emptying the log means a second call counts just the grabs made after the first one.
        const Log log = take();
        return std::count(log.begin(), log.end(), "grab.grabScreen");
    }
};

TEST(RecordingShortcutsRegistrationTest, TheThreeAreRegisteredOnlyWithARecorderAndOnlyWhenSet) {
    for (const bool withRecorder : {false, true}) {
        SCOPED_TRACE(withRecorder);
        RecorderRig rig(withRecorder);
        rig.start();
        std::vector<std::int64_t> usages;
        for (const HotKey& hot : rig.platform.shortcuts.registered) {
            usages.push_back(hot.key.usage);
            EXPECT_EQ(hot.scope, HotKeyScope::system);
        }
        // Without a recorder the capture shortcut must remain alone; the other three would lead
        // nowhere.
        const std::vector<std::int64_t> expected =
            withRecorder ? std::vector<std::int64_t>{kCaptureKey.usage, kOverlayKey.usage,
                                                     kRecordKey.usage, kPauseKey.usage}
                         : std::vector<std::int64_t>{kCaptureKey.usage};
        EXPECT_EQ(usages, expected);
    }
}

TEST_F(RecordingShortcutsTest, AClearedShortcutIsNoLongerRegisteredAfterTheSave) {
    start();
    // An empty binding clears the pause shortcut; the fields left out keep theirs, as the list
    // below shows.
    useRecordingSettings({.pauseHotKey = std::optional<HotKeyBinding>()});
    EXPECT_EQ(registeredUsages(),
              (std::vector<std::int64_t>{kCaptureKey.usage, kOverlayKey.usage, kRecordKey.usage}));
    // Third in the order of registration, after capture and overlay. Its modifiers are checked to
    // show that saving one change did not disturb the others.
    const HotKey& record = platform.shortcuts.registered.at(2);
    EXPECT_EQ(record.modifiers,
              (std::vector<HotKeyModifier>{HotKeyModifier::control, HotKeyModifier::alt}));
}

TEST_F(RecordingShortcutsTest, ATakenRecordingShortcutIsNamedButTheCaptureShortcutCountsAsWorking) {
    // Has to be set before start(), because the shortcuts are registered during start-up and this
    // key must be refused then.
    platform.shortcuts.takenUsages = {kRecordKey.usage};
    start();
    const Log log = take();
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "dialog.shortcutUnavailable Ctrl+Alt+R is already used by another "
                        "program, so Pictavo can't respond to it. Pick a different shortcut "
                        "\u2014 the tray icon still works meanwhile."),
              log.end());
    EXPECT_EQ(app->unavailableHotKeys(), std::vector<std::string>{"Ctrl+Alt+R"});
    // This flag speaks for the capture shortcut alone, so it stays true although the record
    // shortcut was refused.
    EXPECT_TRUE(app->hotKeyRegistered());
}

TEST_F(RecordingShortcutsTest, RecordShortcutStartsAsTheSettingsSay) {
    // The two settings of a row and what one press must lead to. The view stays home when nothing
    // is shown, even though a recording is running.
    struct Case {
        const char* name;
        bool startsFullScreen;
        bool showsControls;
        View view;
        bool windowShown;
        bool recorderStartedAtOnce;
    };
    // Where an area is to be selected first, the recorder cannot start yet, and showsControls
    // makes no difference to the press; the last two rows differ in that setting alone.
    const Case cases[] = {
        {"nothing on screen", true, false, View::home, false, true},
        {"controls shown", true, true, View::recording, true, true},
        {"area selection first", false, false, View::capture, true, false},
        {"area selection first, controls setting kept", false, true, View::capture, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecorderRig rig;
        rig.start();
        const AppSettings& now = rig.app->settings();
        runDetached(rig.app->saveSettings(now.copyWith(
            {.recording = now.recording().copyWith({.hotKeyStartsFullScreen = c.startsFullScreen,
                                                    .hotKeyShowsControls = c.showsControls})})));
        rig.platform.scheduler.runDue();
        rig.take();
        rig.pressHotKey(kRecordKey);
        rig.platform.scheduler.runDue();
        const Log log = rig.take();
        EXPECT_EQ(rig.app->view(), c.view);
        // Compares two truth values: the window is shown exactly once where the row says so, and
        // otherwise not once.
        EXPECT_EQ(std::count(log.begin(), log.end(), "window.show") == 1, c.windowShown);
        EXPECT_EQ(rig.recorder.count("start"), c.recorderStartedAtOnce ? 1u : 0u);
        // runDue() does not move the clock, so a start seen at 0 ms came without the three seconds
        // that a recording from the tray counts down by default.
        EXPECT_EQ(rig.platform.scheduler.now(), 0ms) << "no countdown was waited for";
        if (c.recorderStartedAtOnce) {
            // Nothing is shown, so there is nothing to hand the pointer past.
            EXPECT_EQ(rig.recorder.count("setClickThrough") > 0, c.showsControls);
            const MethodCall start = rig.recorder.callsOf("start").at(0);
            // The full window's size is expected in both full screen rows, also when the window
            // stays hidden.
            const QSize window = rig.app->widget().window()->size();
            EXPECT_EQ(*start.arguments.find("width"), EncodableValue(double(window.width())));
            EXPECT_EQ(*start.arguments.find("height"), EncodableValue(double(window.height())));
        }
    }
}

TEST_F(RecordingShortcutsTest, NothingOnScreenRecordsWithTheWindowHiddenAndTheTrayStopsIt) {
    start();
    take();
    pressHotKey(kRecordKey);
    platform.scheduler.runDue();
    const Log started = take();
    EXPECT_EQ(std::count(started.begin(), started.end(), "window.show"), 0);
    // The recorder is given the window's area, so the window has to cover the screen even though
    // it is not shown.
    EXPECT_EQ(std::count(started.begin(), started.end(), "host.setOverlayMode true"), 1)
        << "the hidden window is laid over the screen it records";
    EXPECT_NE(std::find(started.begin(), started.end(), kRecordingIcon), started.end());
    EXPECT_TRUE(menuHas("stop_recording"));
    EXPECT_FALSE(menuHas("record_area"));
    ASSERT_NE(session(), nullptr);
    ASSERT_EQ(session()->stage(), RecordingSession::Stage::recording);

    platform.scheduler.advance(5s);
    // The tooltip follows the clock: five seconds advanced since the start read as 00:05, and the
    // pause below keeps that time.
    EXPECT_EQ(platform.tray.toolTip, "Pictavo \u2014 recording 00:05");
    pressHotKey(kPauseKey);
    platform.scheduler.runDue();
    EXPECT_TRUE(session()->paused());
    EXPECT_EQ(platform.tray.toolTip, "Pictavo \u2014 paused at 00:05");
    EXPECT_TRUE(menuHas("toggle_pause"));

    // Opening a window now would move the screen being recorded.
    platform.tray.click("options");
    platform.scheduler.runDue();
    EXPECT_FALSE(app->windowVisible());

    // While a recording runs, a left press on the tray icon stops it. This matters most here,
    // where no controls are on the screen.
    platform.tray.press(TrayIconEvent::leftPressed);
    platform.scheduler.runDue();
    EXPECT_EQ(recorder.count("stop"), 1u);
    EXPECT_EQ(recorder.count("setClickThrough"), 0u) << "there is no window to hand back";
    EXPECT_EQ(session(), nullptr);
    EXPECT_FALSE(app->recording().active());
    EXPECT_TRUE(menuHas("record_area"));
    // rfind() with position 0 tests for a prefix. The rest of the file's name is not fixed, so
    // just its beginning is compared.
    EXPECT_EQ(platform.tray.toolTip.rfind("Pictavo \u2014 saved Pictavo ", 0), 0u)
        << platform.tray.toolTip;
    EXPECT_EQ(app->view(), View::home);
    EXPECT_FALSE(app->windowVisible());
    // The log was last taken right after the start, so this covers the pause, the refused window
    // and the stop press together.
    EXPECT_EQ(grabCount(), 0) << "the stop press is not also a screenshot";
}

TEST_F(RecordingShortcutsTest, NothingOnScreenFirstHidesAnOpenWindow) {
    start();
    runDetached(app->openWindow(View::home));
    platform.scheduler.runDue();
    ASSERT_TRUE(app->windowVisible());
    take();
    pressHotKey(kRecordKey);
    platform.scheduler.runDue();
    const Log log = take();
    // Gives an entry's first position, or the log's size when it is missing. A missing entry
    // therefore sorts after those present, which is why "window.hide" is first checked to lie
    // below the size.
    const auto at = [&log](const std::string& entry) {
        return std::find(log.begin(), log.end(), entry) - log.begin();
    };
    EXPECT_FALSE(app->windowVisible());
    ASSERT_LT(at("window.hide"), static_cast<long>(log.size()));
    // The window must be gone before it is laid over the screen, and lie there before the recorder
    // starts, or the recording would show it or have the wrong size.
    EXPECT_LT(at("window.hide"), at("host.setOverlayMode true"));
    EXPECT_LT(at("host.setOverlayMode true"), at("recorder.start"));
}

TEST_F(RecordingShortcutsTest, PauseShortcutPausesAndResumesAndIsIgnoredWithoutARecording) {
    start();
    // With no recording there is nothing to pause, and the press must not be remembered for the
    // recording started next.
    pressHotKey(kPauseKey);
    platform.scheduler.runDue();
    EXPECT_EQ(recorder.count("pause"), 0u);
    pressHotKey(kRecordKey);
    platform.scheduler.runDue();
    pressHotKey(kPauseKey);
    platform.scheduler.runDue();
    pressHotKey(kPauseKey);
    platform.scheduler.runDue();
    // One call each: the same shortcut pauses a running recording and resumes a paused one.
    EXPECT_EQ(recorder.count("pause"), 1u);
    EXPECT_EQ(recorder.count("resume"), 1u);
    EXPECT_FALSE(session()->paused());
}

TEST_F(RecordingShortcutsTest, ABurstOfPressesStartsOneRecordingAndStopsItOnce) {
    start();
    // Keeps the start unanswered, so the first presses of the burst arrive while the recording is
    // still starting.
    recorder.hold("start");
    for (int press = 0; press < 20; ++press) {
        pressHotKey(kRecordKey);
        platform.scheduler.advance(50ms);
        // Released after 11 steps of 50 ms, at 550 ms. The remaining nine presses, from 550 to 950
        // ms, meet a recording that has just begun and must not stop it.
        if (press == 10) {
            ASSERT_TRUE(recorder.release("start"));
        }
    }
    EXPECT_EQ(recorder.count("start"), 1u);
    EXPECT_EQ(recorder.count("stop"), 0u) << "no stop within a second of the start";
    // Presses now come from 1000 to 1950 ms. The last is 1400 ms after the recorder's answer, well
    // past the protected second, so one of them stops the recording. Holding the answer makes the
    // later presses arrive while it is still stopping.
    recorder.hold("stop");
    for (int press = 0; press < 20; ++press) {
        pressHotKey(kRecordKey);
        platform.scheduler.advance(50ms);
    }
    EXPECT_EQ(recorder.count("stop"), 1u);
    ASSERT_TRUE(recorder.release("stop"));
    platform.scheduler.runDue();
    // Still one start, so no press from the burst was kept to begin a new recording after the
    // stop.
    EXPECT_EQ(recorder.count("start"), 1u);
    EXPECT_FALSE(app->recording().active());
}

TEST_F(RecordingShortcutsTest, OverlayShortcutOpensTheQuickOverlayAndClosesItWhenPressedAgain) {
    start();
    pressHotKey(kOverlayKey);
    platform.scheduler.runDue();
    EXPECT_EQ(app->view(), View::overlay);
    EXPECT_TRUE(app->hasCapturedImage());
    EXPECT_TRUE(app->windowVisible());
    // The second press closes the overlay rather than capturing again, and takes the frozen image
    // with it.
    pressHotKey(kOverlayKey);
    platform.scheduler.runDue();
    EXPECT_EQ(app->view(), View::home);
    EXPECT_FALSE(app->windowVisible());
    EXPECT_FALSE(app->hasCapturedImage());
}

TEST_F(RecordingShortcutsTest, ScreenshotShortcutsAreIgnoredWhileRecording) {
    start();
    pressHotKey(kRecordKey);
    platform.scheduler.runDue();
    take();
    pressShortcut();
    pressHotKey(kOverlayKey);
    platform.scheduler.runDue();
    EXPECT_EQ(grabCount(), 0);
    // This recording shows no controls, so the view is home while it runs; active() is what tells
    // that the presses did not end it.
    EXPECT_EQ(app->view(), View::home);
    EXPECT_TRUE(app->recording().active());
}

TEST_F(RecordingShortcutsTest, TheFrameRateChosenOnTheSettingsPageIsTheNextRecordings) {
    start();
    platform.tray.click("options");
    // Lets Qt handle the events posted by opening the window before the settings page is looked
    // up.
    QCoreApplication::processEvents();
    auto* settings = app->widget().findChild<SettingsScreen*>();
    ASSERT_NE(settings, nullptr);
    settings->selectTab(SettingsScreen::Tab::recording);
    testing::chooseEntry(settings->recordingPanel()->frameRateMenu(), QStringLiteral("60 fps"));
    // The choice is in the page's draft at first; the stored settings follow with the click on
    // save below.
    ASSERT_EQ(settings->draft().recording().fps(), 60);
    PillButton* save = settings->saveButton();
    // Aims at the drawn pill, as the middle of the button's widget need not lie on it.
    QTest::mouseClick(save, Qt::LeftButton, {}, save->pillRect().center());
    platform.scheduler.runDue();
    EXPECT_EQ(app->settings().recording().fps(), 60);

    pressHotKey(kRecordKey);
    platform.scheduler.runDue();
    const std::vector<MethodCall> starts = recorder.callsOf("start");
    ASSERT_EQ(starts.size(), 1u);
    // The stored rate reaches the recorder as a 64-bit integer, unlike the sizes, which are sent
    // as doubles.
    EXPECT_EQ(*starts[0].arguments.find("fps"), EncodableValue(std::int64_t{60}));
}

}  // namespace
}  // namespace pictavo::app_test
