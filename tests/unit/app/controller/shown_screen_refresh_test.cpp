/*
 * Checks that a settings change reaches the screen already on view while the same widget stays in
 * place. Each case in a table names a view, a change made through the controller and a test of
 * what the screen displays. The loop opens the view in a new AppRig, makes sure the change is not
 * displayed yet, applies it, and then asks the same screen object again. Screen types are hidden
 * behind QWidget pointers so that one loop can serve them all.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <functional>

#include "app/screens/help_list.h"
#include "app/screens/help_screen.h"
#include "app/screens/help_tip.h"
#include "app/screens/home_screen.h"
#include "app/screens/preferences_screen.h"
#include "app/screens/profile_screen.h"
#include "core/async/block_on.h"
#include "unit/app/controller/app_controller_fixture.h"

namespace pictavo::app_test {
namespace {

// A change of the values a shown screen displays, and whether that screen displays it.
struct RefreshCase {
    const char* name;
    View view;
    std::function<void(AppRig&)> change;
    // The shown screen, if it is of the view's type.
    std::function<QWidget*(AppRig&)> shown;
    // Asked twice: it must be false before the change and true after it, or the case would prove
    // nothing.
    std::function<bool(QWidget*)> showsChange;
};

// The one visible screen of type `Screen` in the controller's widget.
template <typename Screen>
Screen* shownScreen(AppRig& rig) {
    QCoreApplication::processEvents();
    for (Screen* screen : rig.app->widget().findChildren<Screen*>()) {
        if (screen->isVisibleTo(&rig.app->widget())) {
            return screen;
        }
    }
    return nullptr;
}

// Hides the screen type from the table. The downcast is valid because `shown` looks for the same
// `Screen` type, and the argument must not be null, which the loop asserts first.
template <typename Screen>
RefreshCase refreshCase(const char* name, View view, std::function<void(AppRig&)> change,
                        std::function<bool(const Screen&)> showsChange) {
    return {name, view, std::move(change), [](AppRig& rig) { return shownScreen<Screen>(rig); },
            [showsChange](QWidget* screen) {
                return showsChange(*static_cast<const Screen*>(screen));
            }};
}

// Starts from the defaults, so everything but the shortcut is left at its default value. It
// returns once the save has ended.
void saveShortcut(AppRig& rig, const std::string& presetId) {
    blockOn(rig.app->saveSettings(AppSettings().copyWith({.hotKeyPresetId = presetId})));
}

TEST(ShownScreenRefreshTest, ASettingsChangeReachesTheShownScreenWithoutBuildingItAgain) {
    const RefreshCase cases[] = {
        refreshCase<HomeScreen>(
            "home shortcut", View::home, [](AppRig& rig) { saveShortcut(rig, "ctrl_alt_s"); },
            [](const HomeScreen& home) {
                return home.shortcutLabel() == "Ctrl+Alt+S" && home.shortcutRegistered();
            }),
        refreshCase<HomeScreen>(
            "home shortcut taken", View::home,
            [](AppRig& rig) {
                // The key is marked as taken before the save, because saving is what tries to
                // register it. The label must then read F10 although the registration failed.
                rig.platform.shortcuts.takenUsages = {0x70043};
                saveShortcut(rig, "f10");
            },
            [](const HomeScreen& home) {
                return home.shortcutLabel() == "F10" && !home.shortcutRegistered();
            }),
        refreshCase<HelpScreen>(
            "help shortcut", View::help, [](AppRig& rig) { saveShortcut(rig, "ctrl_alt_s"); },
            [](const HelpScreen& help) {
                return help.list()->tips().front()->text() == HelpList::captureTip("Ctrl+Alt+S");
            }),
        refreshCase<ProfileScreen>(
            "profile name", View::profile,
            [](AppRig& rig) { blockOn(rig.app->renameProfile("Ada")); },
            [](const ProfileScreen& profile) { return profile.displayName() == "Ada"; }),
        refreshCase<PreferencesScreen>(
            "preferences", View::preferences, [](AppRig& rig) { saveShortcut(rig, "f9"); },
            [](const PreferencesScreen& preferences) {
                return preferences.settings().hotKeyPresetId() == "f9";
            }),
    };
    for (const RefreshCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each case keeps a taken key or a changed name from reaching the next one.
        AppRig rig;
        rig.start();
        blockOn(rig.app->openWindow(c.view));
        // QPointer turns null when the widget is destroyed, which is how a rebuilt screen is
        // noticed.
        const QPointer<QWidget> before = c.shown(rig);
        ASSERT_FALSE(before.isNull());
        ASSERT_FALSE(c.showsChange(before));

        c.change(rig);
        // Carries out pending deleteLater() calls now. Without this a replaced screen could still
        // be alive, and the null check below would pass wrongly.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(rig.app->view(), c.view);
        ASSERT_FALSE(before.isNull()) << "the screen was built again";
        // Also catches a second screen that was put in front while the first one was still alive.
        EXPECT_EQ(c.shown(rig), before.data());
        EXPECT_TRUE(c.showsChange(before));
    }
}

}  // namespace
}  // namespace pictavo::app_test
