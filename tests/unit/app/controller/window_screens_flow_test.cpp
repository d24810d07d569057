/*
 * Follows whole user journeys through the settings, preferences, profile and about screens, from a
 * tray click to the stored file and the platform calls. The tests find the visible screen by its
 * type, click its real widgets and then compare three things: the controller's settings, what
 * settingsService.load() reads back, and the platform log. Dialog answers are set before the click
 * that opens the dialog, and scheduled work runs only when a test calls runDue(). The
 * start-at-login checks are written once and run for both settings windows, chosen by
 * facilities.recorderAvailable.
 */
#include <QCoreApplication>
#include <QDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include "app/components/base/snack_bar.h"
#include "app/components/buttons/icon_button.h"
#include "app/components/buttons/pill_button.h"
#include "app/components/buttons/text_link_button.h"
#include "app/components/recording/elided_label.h"
#include "app/components/settings/shortcut_field.h"
#include "app/components/settings/theme_segment.h"
#include "app/components/settings/theme_selector.h"
#include "app/components/settings/toggle_switch.h"
#include "app/models/about_info.h"
#include "app/screens/about_screen.h"
#include "app/screens/preferences_screen.h"
#include "app/screens/profile_screen.h"
#include "app/screens/settings_screen.h"
#include "core/async/block_on.h"
#include "unit/app/controller/app_controller_fixture.h"

namespace pictavo::app_test {
namespace {

// The key the recorder double answers with; with Ctrl and Alt it is labelled "Ctrl+Alt+K".
constexpr PhysicalKey kK = PhysicalKey::keyboard(0x0E);

class WindowScreensFlowTest : public AppControllerTest {
protected:
    // The screen the window shows now, once the layouts have settled.
    template <typename Screen>
    Screen* shown() {
        QCoreApplication::processEvents();
        for (Screen* screen : app->widget().findChildren<Screen*>()) {
            // Screens that were replaced may still be children awaiting deletion, so only the
            // visible one is accepted. The result is null when the window shows another type of
            // screen.
            if (screen->isVisibleTo(&app->widget())) {
                return screen;
            }
        }
        return nullptr;
    }

    static void tap(QWidget* widget, QPoint at = {}) {
        // Failing here returns from tap() only, so the calling test carries on without the click.
        ASSERT_NE(widget, nullptr);
        // A null point means the centre. Pill buttons are given a point of their own, the centre
        // of pillRect().
        QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
        QCoreApplication::processEvents();
    }

    // The start-at-login switch of whichever settings screen is shown.
    ToggleSwitch* startAtLoginSwitch() {
        if (auto* settings = shown<SettingsScreen>()) {
            return settings->startAtLoginSwitch();
        }
        if (auto* preferences = shown<PreferencesScreen>()) {
            return preferences->startAtLoginSwitch();
        }
        return nullptr;
    }

    // Expects the caller to have set facilities.recorderAvailable already, since start() comes
    // first in here.
    void expectStartAtLoginReadEachTime() {
        start();
        platform.tray.click("options");
        ToggleSwitch* toggle = startAtLoginSwitch();
        ASSERT_NE(toggle, nullptr);
        EXPECT_FALSE(toggle->value()) << "off by default";
        // The desktop's own startup settings turn it on while the window is away.
        tap(app->widget().findChild<IconButton*>(QStringLiteral("backButton")));
        // Changed directly in the platform double, without a call from the app, so only a new read
        // on the next opening can reveal it.
        platform.autostart.on = true;
        platform.tray.click("options");
        // Looked up again because returning to a view builds a new screen; the earlier pointer
        // belongs to the old one.
        toggle = startAtLoginSwitch();
        ASSERT_NE(toggle, nullptr);
        EXPECT_TRUE(toggle->value());
        // This helper never empties the log, so the check covers both openings of the window.
        EXPECT_FALSE(logHas("autostart.setEnabled")) << "reading it changes nothing";
    }

    // Switches start-at-login on with success and then off with a failure. The second half relies
    // on the first having left it on, as that is the state the switch must return to.
    void expectStartAtLoginChangedAndFailureTold() {
        start();
        platform.tray.click("options");
        ToggleSwitch* toggle = startAtLoginSwitch();
        ASSERT_NE(toggle, nullptr);
        take();
        tap(toggle);
        // The whole log is compared: one click leads to this one platform call and nothing else.
        EXPECT_EQ(take(), Log{"autostart.setEnabled true"});
        EXPECT_TRUE(platform.autostart.on);
        EXPECT_TRUE(toggle->value());
        // No settings file exists, neither from start() nor from the click, so the value lives
        // only with the desktop.
        EXPECT_FALSE(QFile::exists(QString::fromStdString(settingsService.settingsFilePath())))
            << "it is not one of the settings";

        // The next call is still logged but refused: the state was on, the click asks for off, and
        // both desktop and switch remain on.
        platform.autostart.failWith = "cannot remove /x/autostart/p.desktop: Permission denied";
        tap(toggle);
        EXPECT_EQ(take(), Log{"autostart.setEnabled false"});
        EXPECT_TRUE(toggle->value()) << "the switch shows what the desktop still holds";
        auto* snack = app->widget().findChild<SnackBar*>();
        ASSERT_NE(snack, nullptr);
        // The message is a fixed beginning followed by the platform's error text unchanged.
        EXPECT_EQ(snack->text(),
                  QStringLiteral("Couldn't stop Pictavo starting when you log in: cannot remove "
                                 "/x/autostart/p.desktop: Permission denied"));
    }

    // Reads the log without emptying it, unlike take(), so several checks can look at the same
    // entries.
    bool logHas(const std::string& prefix) {
        for (const std::string& line : platform.log) {
            if (line.rfind(prefix, 0) == 0) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(WindowScreensFlowTest, SettingsEntriesOpenTheFullScreenWhenARecorderIsThere) {
    facilities.recorderAvailable = true;
    start();
    take();
    platform.tray.click("options");
    EXPECT_EQ(app->view(), View::settings);
    // Being the first entry, the resize to the full settings size comes before any other logged
    // call.
    EXPECT_EQ(take().front(), "window.setSize 720x640");
    ASSERT_NE(shown<SettingsScreen>(), nullptr);
}

TEST_F(WindowScreensFlowTest, TheRecordingPageShowsPicksAndOpensTheRecordingsFolder) {
    facilities.recorderAvailable = true;
    start();
    platform.tray.click("options");
    auto* settings = shown<SettingsScreen>();
    ASSERT_NE(settings, nullptr);
    // The recording page is not the one shown at first, and its buttons must be visible and laid
    // out before they can be clicked.
    settings->selectTab(SettingsScreen::Tab::recording);
    RecordingSettingsPanel* panel = settings->recordingPanel();
    ASSERT_NE(panel, nullptr);
    QCoreApplication::processEvents();
    // With nothing stored, the folder shown is the default one, which lies inside the test's
    // temporary folder.
    const QString videos = temp.path() + QStringLiteral("/Videos/Pictavo");
    EXPECT_EQ(panel->folderLabel()->text(), videos);

    // Shows that the folder is made by the click on the open button and not by merely displaying
    // its path.
    ASSERT_FALSE(QDir(videos).exists());
    tap(panel->openFolderButton());
    EXPECT_TRUE(QDir(videos).exists());
    EXPECT_TRUE(logHas("process.openUrl " + QUrl::fromLocalFile(videos).toString().toStdString()));

    const std::string picked = temp.path().toStdString() + "/Screencasts";
    // The answer the folder dialog will give; the log entry checked below shows that it was opened
    // at the current folder.
    platform.fileDialogs.answer = picked;
    tap(panel->changeFolderButton());
    EXPECT_TRUE(logHas("dialog.pickFolder " + videos.toStdString()));
    // The picked folder goes into the screen's draft, and the label follows the draft, while the
    // controller's settings stay as they were.
    EXPECT_EQ(settings->draft().recording().folder(), picked);
    EXPECT_EQ(panel->folderLabel()->text(), QString::fromStdString(picked));
    EXPECT_NE(app->settings().recording().folder(), picked);  // not before "Save"
}

TEST_F(WindowScreensFlowTest, APreferencesRecordingIsSavedAndRegistered) {
    start();
    platform.tray.click("options");
    auto* preferences = shown<PreferencesScreen>();
    ASSERT_NE(preferences, nullptr);
    // Must be set before the click, because the dialog takes its answer from here as soon as it
    // opens.
    dialogs.recorded = RecordedHotKey{kK, {HotKeyModifier::control, HotKeyModifier::alt}};
    take();
    tap(preferences->shortcutField());
    platform.scheduler.runDue();
    // No save button is pressed: in the preferences a recorded shortcut is stored straight away.
    // The id "custom" goes with the key kept in customHotKeyUsage().
    EXPECT_EQ(app->settings().hotKeyPresetId(), "custom");
    // Read back through the service, which shows that the shortcut was stored and not just kept by
    // the controller.
    EXPECT_EQ(blockOn(settingsService.load()).customHotKeyUsage(), kK.usage);
    EXPECT_TRUE(logHas("shortcuts.register"));
    // The same screen now shows the new shortcut.
    QCoreApplication::processEvents();
    preferences = shown<PreferencesScreen>();
    ASSERT_NE(preferences, nullptr);
    EXPECT_EQ(preferences->shortcutField()->label(), "Ctrl+Alt+K");
}

TEST_F(WindowScreensFlowTest, BackFromSettingsUndoesAThemePreview) {
    facilities.recorderAvailable = true;
    start();
    platform.tray.click("options");
    auto* settings = shown<SettingsScreen>();
    ASSERT_NE(settings, nullptr);
    tap(settings->themeSelector()->segment(ThemeMode::dark));
    // Choosing a segment applies the theme at once as a preview, before anything is saved.
    EXPECT_EQ(themeMode.value(), ThemeMode::dark);
    tap(settings->findChild<IconButton*>(QStringLiteral("backButton")));
    // Back returns to the stored theme, which is `system` here because no settings file was
    // written.
    EXPECT_EQ(themeMode.value(), ThemeMode::system);
    EXPECT_EQ(app->view(), View::home);
    EXPECT_EQ(app->settings().themeMode(), ThemeMode::system);
}

TEST_F(WindowScreensFlowTest, SaveOnSettingsKeepsThePreviewedTheme) {
    facilities.recorderAvailable = true;
    start();
    platform.tray.click("options");
    auto* settings = shown<SettingsScreen>();
    ASSERT_NE(settings, nullptr);
    tap(settings->themeSelector()->segment(ThemeMode::dark));
    PillButton* save = settings->saveButton();
    tap(save, save->pillRect().center());
    platform.scheduler.runDue();
    // Leaving through "Save" also closes the window, but here the undo seen with "Back" must not
    // happen.
    EXPECT_EQ(themeMode.value(), ThemeMode::dark);
    EXPECT_EQ(app->view(), View::home);
    EXPECT_EQ(blockOn(settingsService.load()).themeMode(), ThemeMode::dark);
}

TEST_F(WindowScreensFlowTest, RenamingOnTheProfileStoresTheNameAndShowsIt) {
    start();
    platform.tray.click("sign_in");
    auto* profile = shown<ProfileScreen>();
    ASSERT_NE(profile, nullptr);
    // The name dialog will answer with this once the edit button is clicked.
    dialogs.name = "Grace";
    take();
    tap(profile->editButton());
    platform.scheduler.runDue();
    EXPECT_EQ(take().front(), "dialog.askName ");
    EXPECT_EQ(blockOn(settingsService.load()).displayName(), "Grace");
    // The screen is looked up again after the change, so this holds for whichever profile screen
    // is visible now.
    EXPECT_EQ(shown<ProfileScreen>()->shownName(), "Grace");
}

TEST_F(WindowScreensFlowTest, TheAboutButtonOpensTheMakersSite) {
    start();
    platform.tray.click("about");
    auto* about = shown<AboutScreen>();
    ASSERT_NE(about, nullptr);
    take();
    PillButton* website = about->websiteButton();
    tap(website, website->pillRect().center());
    // Equality with a single entry shows that the click opens the address once and does nothing
    // else on the platform.
    EXPECT_EQ(take(), (Log{std::string("process.openUrl ") + about::kWebAddress}));
}

TEST_F(WindowScreensFlowTest, TheSettingsScreensStartAtLoginSwitchFollowsTheDesktop) {
    // Set before the shared check starts the app, so that "options" opens the full settings
    // screen.
    facilities.recorderAvailable = true;
    expectStartAtLoginReadEachTime();
}

TEST_F(WindowScreensFlowTest, ThePreferencesStartAtLoginSwitchFollowsTheDesktop) {
    // The recorder flag is left alone here, which makes "options" open the preferences instead.
    expectStartAtLoginReadEachTime();
}

TEST_F(WindowScreensFlowTest, TheSettingsScreensStartAtLoginSwitchChangesItAtOnce) {
    facilities.recorderAvailable = true;
    expectStartAtLoginChangedAndFailureTold();
}

TEST_F(WindowScreensFlowTest, ThePreferencesStartAtLoginSwitchChangesItAtOnce) {
    expectStartAtLoginChangedAndFailureTold();
}

}  // namespace
}  // namespace pictavo::app_test
