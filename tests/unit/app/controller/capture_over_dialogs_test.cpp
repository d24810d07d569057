/*
 * Checks that a capture requested while a dialog is open first dismisses the dialog, then hides
 * the window, then grabs the screen. Each case brings the program to one open dialog, starts the
 * capture, and compares the positions of these three steps in the fake platform's log. The second
 * test follows the global shortcuts, which are released while the shortcut recorder is open and
 * have to be registered again once the capture has dismissed it.
 */
#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include "app/components/buttons/icon_button.h"
#include "app/components/settings/shortcut_field.h"
#include "app/screens/preferences_screen.h"
#include "app/screens/profile_screen.h"
#include "core/async/block_on.h"
#include "unit/app/controller/app_controller_fixture.h"

namespace pictavo::app_test {
namespace {

using namespace std::chrono_literals;

// The key usage the capture shortcut is registered with: marked as taken to provoke the conflict
// dialog, and expected back after the recorder is dismissed.
constexpr std::int64_t kS = 0x70016;

// Finds the screen of this type that is on display. Pending events are handled first so that a
// view change can finish, and hidden screens of the same type are passed over. Returns null when
// none is shown.
template <typename Screen>
Screen* shownIn(AppRig& rig) {
    QCoreApplication::processEvents();
    for (Screen* screen : rig.app->widget().findChildren<Screen*>()) {
        if (screen->isVisibleTo(&rig.app->widget())) {
            return screen;
        }
    }
    return nullptr;
}

void tap(QWidget* widget) {
    ASSERT_NE(widget, nullptr);
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    QCoreApplication::processEvents();
}

// Position of the first equal line, or -1. As -1 sorts before every real position, a comparison
// alone could pass for a missing line; the caller therefore asserts the first index and chains the
// others to it.
std::ptrdiff_t indexOf(const Log& log, const std::string& line) {
    const auto found = std::find(log.begin(), log.end(), line);
    return found == log.end() ? -1 : found - log.begin();
}

// A capture asked for while a dialog waits for an answer: the dialog goes as if cancelled before
// the screen is grabbed, so it is neither in the picture nor left standing over the capture.
TEST(CaptureOverDialogsTest, ACaptureDismissesTheOpenDialogFirst) {
    struct Case {
        const char* dialog;
        // May be empty; the loop tests it first, since calling an empty std::function throws.
        std::function<void(AppRig&)> beforeStart;
        std::function<void(AppRig&)> open;
    };
    // The conflict dialog comes up by itself during start because its key is taken, so that case
    // has nothing left to open.
    const std::vector<Case> cases = {
        {"shortcutUnavailable", [](AppRig& rig) { rig.platform.shortcuts.takenUsages = {kS}; },
         [](AppRig&) {}},
        {"signInComingSoon", {}, [](AppRig& rig) { rig.platform.tray.click("sign_in"); }},
        {"askName",
         {},
         [](AppRig& rig) {
             blockOn(rig.app->openWindow(View::profile));
             auto* profile = shownIn<ProfileScreen>(rig);
             ASSERT_NE(profile, nullptr);
             tap(profile->editButton());
         }},
        {"recordHotKey",
         {},
         [](AppRig& rig) {
             rig.platform.tray.click("options");
             auto* preferences = shownIn<PreferencesScreen>(rig);
             ASSERT_NE(preferences, nullptr);
             tap(preferences->shortcutField());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        AppRig rig;
        // Makes the fake dialogs wait instead of answering at once, so that one is still open when
        // the capture starts.
        rig.dialogs.holdOpen = true;
        if (c.beforeStart) {
            c.beforeStart(rig);
        }
        rig.start();
        c.open(rig);
        rig.platform.scheduler.runDue();
        // Without exactly one dialog open here, the count of zero after the capture would prove
        // nothing.
        ASSERT_EQ(rig.dialogs.openCount(), 1U);
        rig.take();

        rig.platform.tray.press(TrayIconEvent::leftPressed);
        rig.platform.scheduler.advance(1s);  // the window's way out before the grab
        const Log log = rig.take();
        EXPECT_EQ(rig.dialogs.openCount(), 0U);
        const std::ptrdiff_t dismissed = indexOf(log, std::string("dialog.dismissed ") + c.dialog);
        const std::ptrdiff_t hidden = indexOf(log, "window.hide");
        const std::ptrdiff_t grabbed = indexOf(log, "grab.grabScreen");
        ASSERT_GE(dismissed, 0) << ::testing::PrintToString(log);
        EXPECT_LT(dismissed, hidden) << ::testing::PrintToString(log);
        EXPECT_LT(hidden, grabbed);
        EXPECT_EQ(rig.app->view(), View::capture);
        EXPECT_TRUE(rig.app->windowVisible());
        // Nothing the cancelled dialog's caller does afterwards resizes the covering window.
        for (std::size_t i = static_cast<std::size_t>(grabbed); i < log.size(); ++i) {
            // The loop starts at the grab, since size changes before it are allowed. Had nothing
            // been grabbed, -1 would convert to the largest size_t and the loop would not run; the
            // order check above reports that case.
            EXPECT_FALSE(log[i].starts_with("window.setSize")) << log[i];
        }
    }
}

TEST(CaptureOverDialogsTest, TheShortcutsLetGoByTheRecorderAreHeldAgainAfterTheCapture) {
    AppRig rig;
    rig.dialogs.holdOpen = true;
    rig.start();
    rig.platform.tray.click("options");
    tap(shownIn<PreferencesScreen>(rig)->shortcutField());
    rig.platform.scheduler.runDue();
    // The recorder needs to receive the key presses itself, so opening it gives up the registered
    // shortcuts. This is the state the capture has to repair.
    ASSERT_TRUE(rig.platform.shortcuts.registered.empty());

    rig.platform.tray.click("capture");
    rig.platform.scheduler.advance(1s);
    EXPECT_EQ(rig.app->view(), View::capture);
    // Exactly one registration: dismissing the recorder restores the shortcut without adding it
    // twice.
    ASSERT_EQ(rig.platform.shortcuts.registered.size(), 1U);
    EXPECT_EQ(rig.platform.shortcuts.registered.front().key.usage, kS);
    // The held shortcut works: pressed again during the capture it is ignored, not lost.
    rig.take();
    rig.pressShortcut();
    rig.platform.scheduler.runDue();
    EXPECT_TRUE(rig.take().empty());
}

}  // namespace
}  // namespace pictavo::app_test
