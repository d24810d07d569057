#include "unit/app/controller/app_controller_fixture.h"

namespace pictavo::home_test {
namespace {

using namespace std::chrono_literals;

TEST_F(HomeControllerTest, StartUpWithoutSettingsFileRegistersTheDefaultShortcutAndHides) {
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
    EXPECT_EQ(home->view(), View::home);
    EXPECT_FALSE(home->windowVisible());
    EXPECT_TRUE(home->hotKeyRegistered());
    EXPECT_EQ(home->settings(), AppSettings());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(settingsService.settingsFilePath())));
}

TEST_F(HomeControllerTest, StartUpReadsTheSettingsFileAndAppliesItsThemeAndShortcut) {
    writeSettingsFile(R"({"themeMode":"dark","hotKeyPresetId":"f9"})");
    start();
    const Log log = take();
    EXPECT_EQ(themeMode.value(), ThemeMode::dark);
    EXPECT_NE(std::find(log.begin(), log.end(), "shortcuts.register 458818 "), log.end());
    EXPECT_NE(
        std::find(log.begin(), log.end(), "host.setTrayShortcut {'key':'@f9','modifiers':[]}"),
        log.end());
}

TEST_F(HomeControllerTest, NoCaptureShortcutRegistersNothingAndClearsTheHint) {
    writeSettingsFile(R"({"hotKeyPresetId":"none"})");
    start();
    const Log log = take();
    EXPECT_EQ(
        std::count_if(log.begin(), log.end(),
                      [](const std::string& l) { return l.starts_with("shortcuts.register"); }),
        0);
    EXPECT_NE(std::find(log.begin(), log.end(), "host.setTrayShortcut {'key':'','modifiers':[]}"),
              log.end());
    EXPECT_TRUE(home->hotKeyRegistered());
}

TEST_F(HomeControllerTest, ShortcutTakenAtStartUpOpensHomeThenAsksAndCanOpenPreferences) {
    platform.shortcuts.takenUsages = {0x70016};
    dialogs.answer = true;
    start();
    const Log log = take();
    const Log tail(std::find(log.begin(), log.end(), "window.hide"), log.end());
    EXPECT_EQ(tail, concat({{"window.hide"},
                            kOpenHome,
                            {"dialog.shortcutUnavailable Ctrl+Shift+S is already used by another "
                             "program, so Pictavo can't respond to it. Pick a different shortcut "
                             "\u2014 the tray icon still works meanwhile.",
                             "window.setSize 460x250", "window.center",
                             "window.setSkipTaskbar false", "window.show", "window.focus"}}));
    EXPECT_FALSE(home->hotKeyRegistered());
    EXPECT_EQ(home->unavailableHotKeys(), std::vector<std::string>{"Ctrl+Shift+S"});
    EXPECT_EQ(home->view(), View::preferences);
}

TEST_F(HomeControllerTest, LaterOrDismissLeavesTheHomeView) {
    for (const std::optional<bool> answer : {std::optional<bool>(false), std::optional<bool>()}) {
        platform.shortcuts.takenUsages = {0x70016};
        dialogs.answer = answer;
        start();
        EXPECT_EQ(home->view(), View::home);
        EXPECT_TRUE(home->windowVisible());
        home.reset();
        take();
    }
}

TEST_F(HomeControllerTest, TrayItemsOpenTheirViewsAtTheirSizes) {
    start();
    take();
    const std::vector<std::tuple<std::string, View, std::string>> cases = {
        {"about", View::about, "window.setSize 480x460"},
        {"options", View::preferences, "window.setSize 460x250"},
        {"help", View::help, "window.setSize 480x460"},
    };
    for (const auto& [key, view, size] : cases) {
        platform.tray.click(key);
        EXPECT_EQ(home->view(), view) << key;
        EXPECT_EQ(take(), (Log{size, "window.center", "window.setSkipTaskbar false", "window.show",
                               "window.focus"}))
            << key;
    }
    platform.tray.click("no_such_item");
    EXPECT_TRUE(take().empty());
}

TEST_F(HomeControllerTest, SignInOpensTheProfileThenTheNotice) {
    start();
    take();
    platform.tray.click("sign_in");
    EXPECT_EQ(take(), concat({kOpenHome, {"dialog.signInComingSoon"}}));
    EXPECT_EQ(home->view(), View::profile);
}

TEST_F(HomeControllerTest, RightClickOpensTheMenuAndReleasesDoNothing) {
    start();
    take();
    platform.tray.press(TrayIconEvent::rightPressed);
    platform.tray.press(TrayIconEvent::rightReleased);
    platform.tray.press(TrayIconEvent::leftReleased);
    EXPECT_EQ(take(), Log{"tray.popUpContextMenu"});
}

TEST_F(HomeControllerTest, CloseButtonHidesToTheTrayAndNeverQuits) {
    start();
    platform.tray.click("about");
    take();
    platform.window.pressClose();
    EXPECT_EQ(take(), (Log{"host.setOverlayMode false", "window.setTitleBarStyle normal true",
                           "window.setSkipTaskbar true", "window.hide"}));
    EXPECT_EQ(home->view(), View::home);
    EXPECT_FALSE(home->windowVisible());
    EXPECT_FALSE(platform.process.exitStatus.has_value());
}

TEST_F(HomeControllerTest, RestoringChromeSwallowsAHostThatFails) {
    start();
    platform.tray.click("about");
    take();
    platform.host.failWith = "unavailable";
    platform.window.pressClose();
    // The failed overlay switch ends the restore quietly; the window still hides.
    EXPECT_EQ(take(),
              (Log{"host.setOverlayMode false", "window.setSkipTaskbar true", "window.hide"}));
}

TEST_F(HomeControllerTest, EveryHideRestartsTheTrimTimer) {
    start();
    take();
    platform.scheduler.advance(1500ms);
    platform.tray.click("about");
    platform.window.pressClose();
    take();
    platform.scheduler.advance(1999ms);
    EXPECT_TRUE(take().empty());
    platform.scheduler.advance(1ms);
    EXPECT_EQ(take(), Log{"process.releaseFreeMemory"});
    EXPECT_EQ(platform.scheduler.pendingTimers(), 0u);
}

TEST_F(HomeControllerTest, QuitEndsTheProgramWithStatusZero) {
    start();
    take();
    platform.tray.click("exit");
    EXPECT_EQ(take(), Log{"process.exit 0"});
    EXPECT_EQ(platform.process.exitStatus, 0);
}

TEST_F(HomeControllerTest, ActivateOpensHomeWhenHiddenAndOnlyFocusesWhenShown) {
    start();
    take();
    MethodChannel instance(platform.messenger, "pictavo/instance");
    EXPECT_TRUE(blockOn(instance.invokeMethod("activate")).isNull());
    EXPECT_EQ(take(), kOpenHome);
    platform.tray.click("options");
    take();
    EXPECT_TRUE(blockOn(instance.invokeMethod("activate")).isNull());
    EXPECT_EQ(take(), Log{"window.focus"});
    EXPECT_EQ(home->view(), View::preferences);
    EXPECT_TRUE(blockOn(instance.invokeMethod("somethingElse")).isNull());
    EXPECT_TRUE(take().empty());
}

TEST_F(HomeControllerTest, SavingSettingsSwitchesThemeFirstThenWritesThenRegistersAgain) {
    start();
    take();
    bool fileExistedWhenThemeChanged = true;
    themeMode.addListener([&](ThemeMode) {
        fileExistedWhenThemeChanged =
            QFile::exists(QString::fromStdString(settingsService.settingsFilePath()));
    });
    const AppSettings next =
        AppSettings().copyWith({.themeMode = ThemeMode::dark, .hotKeyPresetId = "ctrl_alt_s"});
    blockOn(home->saveSettings(next));
    EXPECT_FALSE(fileExistedWhenThemeChanged);
    EXPECT_EQ(themeMode.value(), ThemeMode::dark);
    EXPECT_EQ(take(), (Log{"shortcuts.unregisterAll", "shortcuts.register 458774 control,alt",
                           "host.setTrayShortcut {'key':'s','modifiers':['control','alt']}"}));
    EXPECT_EQ(blockOn(settingsService.load()), next);
}

TEST_F(HomeControllerTest, SavingATakenShortcutWarns) {
    start();
    take();
    platform.shortcuts.takenUsages = {0x70043};
    blockOn(home->saveSettings(AppSettings().copyWith({.hotKeyPresetId = "f10"})));
    const Log log = take();
    EXPECT_NE(std::find(log.begin(), log.end(),
                        "dialog.shortcutUnavailable F10 is already used by another program, so "
                        "Pictavo can't respond to it. Pick a different shortcut \u2014 the tray "
                        "icon still works meanwhile."),
              log.end());
    EXPECT_FALSE(home->hotKeyRegistered());
}

TEST_F(HomeControllerTest, RenamingStoresTheNameWithoutRegisteringAgain) {
    start();
    take();
    blockOn(home->renameProfile("Ada"));
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(blockOn(settingsService.load()).displayName(), "Ada");
}

TEST(HotKeyUnavailableMessageTest, OneTwoAndNoLabels) {
    const std::string tail = " already used by another program, so Pictavo can't respond to ";
    const std::string pick =
        ". Pick a different shortcut \u2014 the tray icon still works meanwhile.";
    EXPECT_EQ(hotKeyUnavailableMessage({"Ctrl+Shift+S"}), "Ctrl+Shift+S is" + tail + "it" + pick);
    EXPECT_EQ(hotKeyUnavailableMessage({"Alt+X", "Ctrl+Alt+R"}),
              "Alt+X, Ctrl+Alt+R are" + tail + "them" + pick);
    EXPECT_EQ(hotKeyUnavailableMessage({}), " are" + tail + "them" + pick);
}

}  // namespace
}  // namespace pictavo::home_test
