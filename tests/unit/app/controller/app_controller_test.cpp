/*
 * Checks how the controller reacts to start-up, tray clicks, closing, idle time and saved
 * settings, mainly by comparing the ordered log of fake platform calls. A test usually starts the
 * rig, drains the start-up entries with take(), triggers an event and compares what was logged
 * since. Tests of start-up itself arrange the settings file or shortcut failures before start()
 * instead. Timers run when a test advances the fake scheduler. The last two tests call the message
 * builder directly and need no rig.
 */
#include "unit/app/controller/app_controller_fixture.h"

namespace pictavo::app_test {
namespace {

using namespace std::chrono_literals;

// 458774 is 0x70016 in decimal, the usage other tests mark as taken to block Ctrl+Shift+S. The
// whole log is compared, so an extra, missing or reordered call fails here.
TEST_F(AppControllerTest, StartUpWithoutSettingsFileRegistersTheDefaultShortcutAndHides) {
    start();
    EXPECT_EQ(take(), (Log{
                          "window.setPreventClose true",
                          kTrayIcon,
                          "tray.setToolTip Pictavo",
                          kTrayMenu,
                          "shortcuts.unregisterAll",
                          "shortcuts.register 458774 control,shift",
                          "host.setTrayShortcut {'key':'s','modifiers':['control','shift']}",
                          "window.hide",
                      }));
    EXPECT_EQ(app->view(), View::home);
    EXPECT_FALSE(app->windowVisible());
    EXPECT_TRUE(app->hotKeyRegistered());
    EXPECT_EQ(app->settings(), AppSettings());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(settingsService.settingsFilePath())));
}

TEST_F(AppControllerTest, StartUpReadsTheSettingsFileAndAppliesItsThemeAndShortcut) {
    writeSettingsFile(R"({"themeMode":"dark","hotKeyPresetId":"f9"})");
    start();
    const Log log = take();
    EXPECT_EQ(themeMode.value(), ThemeMode::dark);
    // The entry ends with a space because the modifier list after the usage is empty.
    EXPECT_NE(std::find(log.begin(), log.end(), "shortcuts.register 458818 "), log.end());
    EXPECT_NE(
        std::find(log.begin(), log.end(), "host.setTrayShortcut {'key':'@f9','modifiers':[]}"),
        log.end());
}

TEST_F(AppControllerTest, NoCaptureShortcutRegistersNothingAndClearsTheHint) {
    writeSettingsFile(R"({"hotKeyPresetId":"none"})");
    start();
    const Log log = take();
    // This prefix does not match shortcuts.unregisterAll, so that call may still be logged.
    EXPECT_EQ(
        std::count_if(log.begin(), log.end(),
                      [](const std::string& l) { return l.starts_with("shortcuts.register"); }),
        0);
    EXPECT_NE(std::find(log.begin(), log.end(), "host.setTrayShortcut {'key':'','modifiers':[]}"),
              log.end());
    // Having no shortcut to register counts as success; false is kept for a registration that
    // failed.
    EXPECT_TRUE(app->hotKeyRegistered());
}

TEST_F(AppControllerTest, ShortcutTakenAtStartUpOpensHomeThenAsksAndCanOpenPreferences) {
    platform.shortcuts.takenUsages = {0x70016};
    dialogs.answer = true;
    start();
    const Log log = take();
    // Drops the tray and shortcut set-up logged before the hide. If window.hide were missing, the
    // tail would be empty and the comparison would fail.
    const Log tail(std::find(log.begin(), log.end(), "window.hide"), log.end());
    EXPECT_EQ(tail, concat({{"window.hide"},
                            kOpenHome,
                            {"dialog.shortcutUnavailable Ctrl+Shift+S is already used by another "
                             "program, so Pictavo can't respond to it. Pick a different shortcut "
                             "\u2014 the tray icon still works meanwhile.",
                             "window.setSize 460x250", "window.center",
                             "window.setSkipTaskbar false", "window.show", "window.focus"}}));
    EXPECT_FALSE(app->hotKeyRegistered());
    EXPECT_EQ(app->unavailableHotKeys(), std::vector<std::string>{"Ctrl+Shift+S"});
    EXPECT_EQ(app->view(), View::preferences);
}

TEST_F(AppControllerTest, AShortcutWhoseKeyIsNotOnThisKeyboardIsToldSo) {
    constexpr std::int64_t kF24 = 0x70073;
    writeSettingsFile(R"({"hotKeyPresetId":"custom","customHotKeyUsage":)" + std::to_string(kF24) +
                      R"(,"customHotKeyModifiers":[]})");
    // A key that cannot be registered is told apart from a taken one and gets its own wording.
    platform.shortcuts.unregistrableUsages = {kF24};
    start();
    const Log log = take();
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "dialog.shortcutUnavailable F24 is not on this keyboard, so Pictavo can't "
                        "respond to it. Pick a different shortcut \u2014 the tray icon still "
                        "works meanwhile."),
              log.end())
        << ::testing::PrintToString(log);
    EXPECT_FALSE(app->hotKeyRegistered());
    EXPECT_EQ(app->unavailableHotKeys(), std::vector<std::string>{"F24"});
}

TEST_F(AppControllerTest, LaterOrDismissLeavesTheHomeView) {
    for (const std::optional<bool> answer : {std::optional<bool>(false), std::optional<bool>()}) {
        platform.shortcuts.takenUsages = {0x70016};
        dialogs.answer = answer;
        start();
        EXPECT_EQ(app->view(), View::home);
        EXPECT_TRUE(app->windowVisible());
        // The old controller must go before the next start() replaces the recorder it was given.
        // Draining afterwards also removes anything its destruction logged.
        app.reset();
        take();
    }
}

TEST_F(AppControllerTest, TrayItemsOpenTheirViewsAtTheirSizes) {
    start();
    take();
    const std::vector<std::tuple<std::string, View, std::string>> cases = {
        {"about", View::about, "window.setSize 480x460"},
        {"options", View::preferences, "window.setSize 460x250"},
        {"help", View::help, "window.setSize 480x460"},
    };
    for (const auto& [key, view, size] : cases) {
        platform.tray.click(key);
        EXPECT_EQ(app->view(), view) << key;
        EXPECT_EQ(take(), (Log{size, "window.center", "window.setSkipTaskbar false", "window.show",
                               "window.focus"}))
            << key;
    }
    platform.tray.click("no_such_item");
    EXPECT_TRUE(take().empty());
}

TEST_F(AppControllerTest, SignInOpensTheProfileThenTheNotice) {
    start();
    take();
    platform.tray.click("sign_in");
    // The profile opens with the same window calls as home, so kOpenHome serves here too and the
    // view check tells them apart. The notice comes after the focus.
    EXPECT_EQ(take(), concat({kOpenHome, {"dialog.signInComingSoon"}}));
    EXPECT_EQ(app->view(), View::profile);
}

TEST_F(AppControllerTest, RightClickOpensTheMenuAndReleasesDoNothing) {
    start();
    take();
    platform.tray.press(TrayIconEvent::rightPressed);
    platform.tray.press(TrayIconEvent::rightReleased);
    platform.tray.press(TrayIconEvent::leftReleased);
    EXPECT_EQ(take(), Log{"tray.popUpContextMenu"});
}

TEST_F(AppControllerTest, CloseButtonHidesToTheTrayAndNeverQuits) {
    start();
    platform.tray.click("about");
    take();
    // The chrome is restored before the hide, and the view falls back to home. An empty exitStatus
    // shows that no exit was requested.
    platform.window.pressClose();
    EXPECT_EQ(take(), (Log{"host.setOverlayMode false", "window.setTitleBarStyle normal true",
                           "window.setSkipTaskbar true", "window.hide"}));
    EXPECT_EQ(app->view(), View::home);
    EXPECT_FALSE(app->windowVisible());
    EXPECT_FALSE(platform.process.exitStatus.has_value());
}

TEST_F(AppControllerTest, RestoringChromeSwallowsAHostThatFails) {
    start();
    platform.tray.click("about");
    take();
    // Set after start(), so that only the close meets the failing host. The failing call is still
    // logged, while window.setTitleBarStyle, which follows it in a normal close, is skipped.
    platform.host.failWith = "unavailable";
    platform.window.pressClose();
    // The failed overlay switch ends the restore quietly; the window still hides.
    EXPECT_EQ(take(),
              (Log{"host.setOverlayMode false", "window.setSkipTaskbar true", "window.hide"}));
}

TEST_F(AppControllerTest, EveryHideRestartsTheTrimTimer) {
    start();
    take();
    // Start-up already hid the window, so its timer has run 1500 of 2000 ms here. Had the later
    // hide not restarted it, it would fire 500 ms into the next wait and the empty check would
    // fail.
    platform.scheduler.advance(1500ms);
    platform.tray.click("about");
    platform.window.pressClose();
    take();
    platform.scheduler.advance(1999ms);
    EXPECT_TRUE(take().empty());
    platform.scheduler.advance(1ms);
    EXPECT_EQ(take(), Log{"process.releaseFreeMemory"});

    // A minute after the hide, what keeps the next capture fast goes back too.
    platform.scheduler.advance(57999ms);
    EXPECT_TRUE(take().empty());
    platform.scheduler.advance(1ms);
    EXPECT_EQ(take(), (Log{"screen.releaseBuffers", "host.releaseHiddenWindow null",
                           "process.releaseFreeMemory"}));
    EXPECT_EQ(platform.scheduler.pendingTimers(), 0u);
}

TEST_F(AppControllerTest, ACaptureBufferIsKeptWhileTheWindowIsShown) {
    start();
    platform.tray.click("about");
    platform.window.pressClose();
    platform.tray.click("about");  // shown again before the minute is up
    take();
    // Passes both the 2 s trim and the one-minute release. The trim still runs although the window
    // is shown again; the buffers and the hidden window are left alone.
    platform.scheduler.advance(60s);
    EXPECT_EQ(take(), Log{"process.releaseFreeMemory"});
}

TEST_F(AppControllerTest, AHostWithoutTheReleaseStillTrims) {
    start();
    platform.tray.click("about");
    platform.window.pressClose();
    take();
    platform.host.failWith = "unavailable";
    // One step passes both deadlines, so the first trim comes from the 2 s timer and the last from
    // the minute. The host error in between must not stop the trim that follows it.
    platform.scheduler.advance(60s);
    EXPECT_EQ(take(), (Log{"process.releaseFreeMemory", "screen.releaseBuffers",
                           "host.releaseHiddenWindow null", "process.releaseFreeMemory"}));
}

TEST_F(AppControllerTest, QuitEndsTheProgramWithStatusZero) {
    start();
    take();
    platform.tray.click("exit");
    EXPECT_EQ(take(), Log{"process.exit 0"});
    EXPECT_EQ(platform.process.exitStatus, 0);
}

TEST_F(AppControllerTest, ActivateOpensHomeWhenHiddenAndOnlyFocusesWhenShown) {
    start();
    take();
    // A second channel on the same messenger plays the caller, and the controller answers it.
    // blockOn waits for the reply before the log is read.
    MethodChannel instance(platform.messenger, "pictavo/instance");
    EXPECT_TRUE(blockOn(instance.invokeMethod("activate")).isNull());
    EXPECT_EQ(take(), kOpenHome);
    platform.tray.click("options");
    take();
    // With the window already shown, only focus is requested, so the current view and size stay.
    EXPECT_TRUE(blockOn(instance.invokeMethod("activate")).isNull());
    EXPECT_EQ(take(), Log{"window.focus"});
    EXPECT_EQ(app->view(), View::preferences);
    EXPECT_THROW(blockOn(instance.invokeMethod("somethingElse")), PlatformError);
    EXPECT_TRUE(take().empty());
}

TEST_F(AppControllerTest, SavingSettingsSwitchesThemeFirstThenWritesThenRegistersAgain) {
    start();
    take();
    // Starts as true so that the test also fails if the listener is never called.
    bool fileExistedWhenThemeChanged = true;
    themeMode.addListener([&](ThemeMode) {
        fileExistedWhenThemeChanged =
            QFile::exists(QString::fromStdString(settingsService.settingsFilePath()));
    });
    const AppSettings next =
        AppSettings().copyWith({.themeMode = ThemeMode::dark, .hotKeyPresetId = "ctrl_alt_s"});
    blockOn(app->saveSettings(next));
    EXPECT_FALSE(fileExistedWhenThemeChanged);
    EXPECT_EQ(themeMode.value(), ThemeMode::dark);
    EXPECT_EQ(take(), (Log{"shortcuts.unregisterAll", "shortcuts.register 458774 control,alt",
                           "host.setTrayShortcut {'key':'s','modifiers':['control','alt']}"}));
    // The file write leaves no log entry, so reading the settings back is what proves it.
    EXPECT_EQ(blockOn(settingsService.load()), next);
}

TEST_F(AppControllerTest, SavingATakenShortcutWarns) {
    start();
    take();
    platform.shortcuts.takenUsages = {0x70043};
    blockOn(app->saveSettings(AppSettings().copyWith({.hotKeyPresetId = "f10"})));
    const Log log = take();
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "dialog.shortcutUnavailable F10 is already used by another program, so "
                        "Pictavo can't respond to it. Pick a different shortcut \u2014 the tray "
                        "icon still works meanwhile."),
              log.end());
    EXPECT_FALSE(app->hotKeyRegistered());
}

TEST_F(AppControllerTest, RenamingStoresTheNameWithoutRegisteringAgain) {
    start();
    take();
    blockOn(app->renameProfile("Ada"));
    // An empty log means no unregister, register or tray hint call: a new name leaves the shortcut
    // alone.
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(blockOn(settingsService.load()).displayName(), "Ada");
}

TEST(HotKeyUnavailableMessageTest, OneTwoAndNoLabels) {
    const std::string tail = " already used by another program, so Pictavo can't respond to ";
    const std::string pick =
        ". Pick a different shortcut \u2014 the tray icon still works meanwhile.";
    // Only a count of exactly one takes the singular. An empty list therefore reads as plural and,
    // with no label to join, begins with a space.
    EXPECT_EQ(hotKeyUnavailableMessage({"Ctrl+Shift+S"}), "Ctrl+Shift+S is" + tail + "it" + pick);
    EXPECT_EQ(hotKeyUnavailableMessage({"Alt+X", "Ctrl+Alt+R"}),
              "Alt+X, Ctrl+Alt+R are" + tail + "them" + pick);
    EXPECT_EQ(hotKeyUnavailableMessage({}), " are" + tail + "them" + pick);
}

// A key the keyboard lacks is nobody else's fault, and the message must not blame a program.
TEST(HotKeyUnavailableMessageTest, KeysNotOnThisKeyboardAreToldAsSuch) {
    const std::string pick =
        ". Pick a different shortcut \u2014 the tray icon still works meanwhile.";
    struct Case {
        std::vector<std::string> taken;
        std::vector<std::string> missing;
        std::string message;
    };
    // Each clause chooses "is" or "are" by its own list, but the closing pronoun goes by both
    // together: one taken and one missing key give "is", "is" and then "them". An empty list adds
    // no clause when the other has labels.
    const std::vector<Case> cases = {
        {{}, {"F24"}, "F24 is not on this keyboard, so Pictavo can't respond to it" + pick},
        {{},
         {"F23", "Ctrl+F24"},
         "F23, Ctrl+F24 are not on this keyboard, so Pictavo can't respond to them" + pick},
        {{"Ctrl+Alt+R"},
         {"F24"},
         "Ctrl+Alt+R is already used by another program and F24 is not on this keyboard, so "
         "Pictavo can't respond to them" +
             pick},
        {{"Alt+X", "Ctrl+Alt+R"},
         {},
         "Alt+X, Ctrl+Alt+R are already used by another program, so Pictavo can't respond to "
         "them" +
             pick},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hotKeyUnavailableMessage(c.taken, c.missing), c.message);
    }
}

}  // namespace
}  // namespace pictavo::app_test
