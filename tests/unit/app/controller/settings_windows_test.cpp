/*
 * Drives the two settings windows with real mouse clicks and checks the window calls and shortcut
 * registrations that follow. The tray's "options" entry opens the full settings when a recorder is
 * available and the smaller preferences otherwise, so facilities.recorderAvailable is set before
 * start(). Tests empty the platform log with take() just before the step under test, act, let the
 * scheduler run what is due, and then compare the new log entries.
 */
#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "app/components/buttons/icon_button.h"
#include "app/components/buttons/pill_button.h"
#include "app/components/buttons/text_link_button.h"
#include "app/components/settings/shortcut_field.h"
#include "app/screens/preferences_screen.h"
#include "app/screens/settings_screen.h"
#include "unit/app/controller/app_controller_fixture.h"

namespace pictavo::app_test {
namespace {

constexpr PhysicalKey kK = PhysicalKey::keyboard(0x0E);
// Written as the full usage value because holds() compares it with hot.key.usage directly.
constexpr std::int64_t kS = 0x70016;

// Where `part` stands in `log` as one unbroken run; log.end() when it does not.
Log::const_iterator findRun(const Log& log, const Log& part) {
    return std::search(log.begin(), log.end(), part.begin(), part.end());
}

// The helpers are public because the lambdas in the case table call them through a plain
// SettingsWindowsTest reference.
class SettingsWindowsTest : public AppControllerTest {
public:
    template <typename Screen>
    Screen* shown() {
        QCoreApplication::processEvents();
        for (Screen* screen : app->widget().findChildren<Screen*>()) {
            // A replaced screen can remain a child of the widget until its deferred deletion, so
            // the type alone does not tell which one is shown.
            if (screen->isVisibleTo(&app->widget())) {
                return screen;
            }
        }
        return nullptr;
    }

    static void tap(QWidget* widget, QPoint at = {}) {
        // A failed ASSERT leaves only this helper; the test that called it goes on, with the
        // failure recorded.
        ASSERT_NE(widget, nullptr);
        // A default QPoint is null and stands for the centre, which means that the corner (0, 0)
        // cannot be asked for.
        QTest::mouseClick(widget, Qt::LeftButton, {}, at.isNull() ? widget->rect().center() : at);
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

    void tapBack() {
        QWidget* back = nullptr;
        if (auto* settings = shown<SettingsScreen>()) {
            back = settings->findChild<IconButton*>(QStringLiteral("backButton"));
        } else if (auto* preferences = shown<PreferencesScreen>()) {
            back = preferences->findChild<IconButton*>(QStringLiteral("backButton"));
        }
        // If neither window is shown, `back` is still null and tap() reports the failure.
        tap(back);
    }

    void tapSave() {
        auto* settings = shown<SettingsScreen>();
        ASSERT_NE(settings, nullptr);
        PillButton* save = settings->saveButton();
        tap(save, save->pillRect().center());
    }

    // Opens the shortcut recorder from whichever settings window the tray opens.
    void openRecorder() {
        if (auto* settings = shown<SettingsScreen>()) {
            tap(settings->customButton());
        } else if (auto* preferences = shown<PreferencesScreen>()) {
            tap(preferences->shortcutField());
        } else {
            FAIL() << "no settings window is shown";
        }
        // Runs the work that is due after the click, so that callers find the recorder's calls in
        // the log.
        platform.scheduler.runDue();
    }

    // Looks at the key alone: any registered combination with this key counts, whatever its
    // modifiers.
    bool holds(std::int64_t usage) const {
        const std::vector<HotKey>& held = platform.shortcuts.registered;
        return std::any_of(held.begin(), held.end(),
                           [usage](const HotKey& hot) { return hot.key.usage == usage; });
    }
};

// Home is 480 × 460 and the settings windows are not: leaving them must size and centre the
// window again, or home is drawn squeezed into the preferences window.
TEST_F(SettingsWindowsTest, BackAndSaveReopenHomeAtItsSizeAndCentred) {
    struct Case {
        const char* name;
        bool recorder;
        std::function<void(SettingsWindowsTest&)> leave;
    };
    const std::vector<Case> cases = {
        {"back from the preferences", false, [](SettingsWindowsTest& t) { t.tapBack(); }},
        {"back from the settings", true, [](SettingsWindowsTest& t) { t.tapBack(); }},
        {"save on the settings", true, [](SettingsWindowsTest& t) { t.tapSave(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case drops the previous controller and sets the recorder flag before start(), so
        // the window it opens depends on this case alone.
        app.reset();
        facilities.recorderAvailable = c.recorder;
        start();
        platform.tray.click("options");
        ASSERT_TRUE(app->windowVisible());
        // Forgets the opening of the settings window; the home run searched for below must then
        // come from leaving it.
        take();
        c.leave(*this);
        platform.scheduler.runDue();
        EXPECT_EQ(app->view(), View::home);
        const Log log = take();
        EXPECT_NE(findRun(log, kOpenHome), log.end()) << ::testing::PrintToString(log);
        EXPECT_EQ(platform.window.size, (WindowSize{480, 460}));
    }
}

TEST_F(SettingsWindowsTest, TheRecorderGrowsThePreferencesWindowWhileOpenAndShrinksItAfter) {
    start();
    platform.tray.click("options");
    take();
    // Keeps the recorder dialog unanswered, so the window size and registrations can be checked
    // while it is open.
    dialogs.holdOpen = true;
    openRecorder();
    // The order matters: the shortcut is released and the window grown from 250 to 380 high before
    // the dialog appears.
    EXPECT_EQ(take(),
              (Log{"shortcuts.unregisterAll", "window.setSize 460x380", "dialog.recordHotKey"}));
    EXPECT_TRUE(platform.shortcuts.registered.empty()) << "the current shortcut can be recorded";

    dialogs.dismissAll();  // as "Cancel" answers
    platform.scheduler.runDue();
    const Log after = take();
    // Guards the indexed reads below, since an ASSERT ends the test before a short log is read out
    // of range.
    ASSERT_GE(after.size(), 3U);
    EXPECT_EQ(after[1], "window.setSize 460x250");
    EXPECT_EQ(after[2], "shortcuts.unregisterAll");
    EXPECT_TRUE(holds(kS)) << "Ctrl+Shift+S is held again";
    EXPECT_EQ(app->settings().hotKeyPresetId(), "ctrl_shift_s");
}

TEST_F(SettingsWindowsTest, TheSettingsWindowHoldsTheRecorderWithoutGrowing) {
    facilities.recorderAvailable = true;
    start();
    platform.tray.click("options");
    take();
    // The dialog answers with this at once, so openRecorder() covers both the opening and the
    // answer.
    dialogs.recorded = RecordedHotKey{kK, {HotKeyModifier::control, HotKeyModifier::alt}};
    openRecorder();
    const Log log = take();
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& l) { return l.starts_with("window.setSize"); }),
              0)
        << ::testing::PrintToString(log);
    ASSERT_GE(log.size(), 2U);
    EXPECT_EQ(log[0], "shortcuts.unregisterAll");
    EXPECT_EQ(log[1], "dialog.recordHotKey");
    // The draft holds the new shortcut; the saved one is held again until "Save".
    EXPECT_EQ(shown<SettingsScreen>()->draft().customHotKeyUsage(), kK.usage);
    EXPECT_TRUE(holds(kS));
}

}  // namespace
}  // namespace pictavo::app_test
