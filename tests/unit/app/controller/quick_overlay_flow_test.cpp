/*
 * Runs the quick overlay through a whole controller on fake platform services. Each test builds
 * its own rig, opens the overlay over a captured image, then acts as a user would, with clicks and
 * keys on the real widgets. The fake scheduler runs queued work when told to, so a test has to
 * call runDue() after an action before it looks at the result. Checks combine the controller's
 * view and state with the shared log, which take() returns and empties, so that a log holds just
 * the steps since the last take().
 */
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTest>
#include <QUrl>

#include "app/capture/capture_overlay.h"
#include "app/components/recording/dropdown_button.h"
#include "app/components/recording/quick_tile.h"
#include "app/controller/run_detached.h"
#include "app/recording/recording_screen.h"
#include "app/screens/quick_overlay_screen.h"
#include "unit/app/controller/app_controller_fixture.h"
#include "unit/app/recording/fake_recorder.h"

namespace pictavo::app_test {
namespace {

using namespace std::chrono_literals;
using Tile = QuickOverlayScreen::Tile;
using testing::FakeRecorder;

// A controller with a recorder, showing the quick overlay over a frozen screen.
struct QuickOverlayRig : AppRig {
    // Set in the constructor so that start(), which a test calls later, already finds a host with
    // a recorder.
    QuickOverlayRig() { facilities.recorderAvailable = true; }
    // A recording's countdown still waiting on the clock ends once it sees its screen gone.
    ~QuickOverlayRig() {
        // The controller has to go before the clock moves: that takes the screen away, and the
        // minute then wakes a waiting countdown, which ends instead of starting a recording. The
        // base's platform is still alive here, because this body runs before the base is
        // destroyed.
        app.reset();
        platform.scheduler.advance(1min);
    }

    // Starts the app and opens the overlay. A failed ASSERT leaves just this helper, not the
    // calling test, so callers still check overlay() for null before they use it.
    void open() {
        start();
        runDetached(app->capture().captureRegion(true, false));
        platform.scheduler.runDue();
        ASSERT_EQ(app->view(), View::overlay);
        ASSERT_TRUE(app->hasCapturedImage());
        // Qt gives copies of one image the same cache key and a newly made image another, so
        // comparing this number later tells whether the picture was replaced.
        frozen = app->state().capturedImage->cacheKey();
        // Drops the start-up and opening steps, so the next take() holds just what the test itself
        // caused.
        take();
    }

    // The one screen of type `Screen` now shown (screens replaced meanwhile go first).
    template <typename Screen>
    Screen* shown() {
        // A widget given to deleteLater() stays a child until the event loop handles its deletion,
        // and no loop runs here. Without this line a replaced screen could still be found below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (Screen* screen : app->widget().findChildren<Screen*>()) {
            // Visibility is asked relative to the app's widget, so a screen counts as shown even
            // while the window around it is hidden.
            if (screen->isVisibleTo(&app->widget())) {
                return screen;
            }
        }
        return nullptr;
    }
    QuickOverlayScreen* overlay() { return shown<QuickOverlayScreen>(); }

    // Clicks the middle of a tile on the current overlay and runs the work due now. The clock does
    // not move, so a countdown that the tile starts is still waiting afterwards.
    void clickTile(Tile which) {
        QuickOverlayScreen* screen = overlay();
        ASSERT_NE(screen, nullptr);
        QuickTile* tile = screen->tile(which);
        QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
        platform.scheduler.runDue();
    }

    // Declared in the derived rig, so it is built after the platform whose messenger and log it
    // uses, and destroyed before it.
    FakeRecorder recorder{platform.messenger, &platform.log};
    // Cache key of the image the overlay was opened with; zero until open() has got that far.
    qint64 frozen = 0;
};

// Matches a whole log entry, arguments included: "window.hide" is found, but "process.openUrl"
// alone would not match an entry that goes on with an address.
bool contains(const Log& log, const std::string& step) {
    return std::find(log.begin(), log.end(), step) != log.end();
}

TEST(QuickOverlayFlowTest, ShowsTheFrozenScreenTheStoredSettingsAndTheShortcuts) {
    QuickOverlayRig rig;
    rig.open();
    QuickOverlayScreen* screen = rig.overlay();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->settings(), rig.app->settings().recording());
    EXPECT_EQ(screen->hintText(), "Alt+X or Esc to close");
    EXPECT_EQ(screen->tile(Tile::recordScreen)->options().subtitle, "Ctrl+Alt+R");

    // Stored changes reach the same screen: a quick control's choice, and shortcuts cleared.
    QTest::mouseClick(screen->frameRateMenu(), Qt::LeftButton);
    // The click opens the menu without blocking, so the test can go on to pick an entry and close
    // it.
    QMenu* menu = screen->frameRateMenu()->openMenu();
    ASSERT_NE(menu, nullptr);
    menu->actions().at(2)->trigger();  // 60 fps
    menu->close();
    rig.platform.scheduler.runDue();
    EXPECT_EQ(rig.app->settings().recording().fps(), 60);
    // Loading through the service shows that the choice was stored, not just changed in the
    // controller's memory.
    EXPECT_EQ(blockOn(rig.settingsService.load()).recording().fps(), 60);
    // The same pointer means the overlay was updated in place; a rebuilt screen would fail here
    // even if it showed the right values.
    EXPECT_EQ(rig.overlay(), screen);
    EXPECT_EQ(screen->frameRateMenu()->label(), "60 fps");
    EXPECT_EQ(screen->settings(), rig.app->settings().recording());

    // An empty optional given for a field clears that shortcut, while a field left out keeps its
    // value. With no shortcuts to name, the hint and the tile's subtitle must disappear rather
    // than become empty text.
    blockOn(rig.app->recording().saveRecordingSettings(rig.app->settings().recording().copyWith(
        {.overlayHotKey = std::optional<HotKeyBinding>(),
         .recordHotKey = std::optional<HotKeyBinding>()})));
    EXPECT_EQ(rig.overlay(), screen);
    EXPECT_EQ(screen->hintText(), std::nullopt);
    EXPECT_EQ(screen->tile(Tile::recordScreen)->options().subtitle, std::nullopt);
    EXPECT_EQ(rig.app->view(), View::overlay);
}

TEST(QuickOverlayFlowTest, EachTileLeadsWhereItSays) {
    // One row per tile: the view it must lead to, and a check that gets the rig after the click
    // with the log of that click alone.
    struct Case {
        const char* name;
        Tile tile;
        View view;
        std::function<void(QuickOverlayRig&, const Log&)> check;
    };
    const Case cases[] = {
        {"screenshot", Tile::screenshot, View::capture,
         [](QuickOverlayRig& rig, const Log& log) {
             // The same frozen screen, now to select from; nothing is grabbed again.
             EXPECT_FALSE(contains(log, "grab.grabScreen"));
             EXPECT_EQ(rig.app->state().capturedImage->cacheKey(), rig.frozen);
             EXPECT_FALSE(rig.app->state().recordMode);
             ASSERT_NE(rig.shown<CaptureOverlay>(), nullptr);
             EXPECT_FALSE(rig.shown<CaptureOverlay>()->recordMode());
         }},
        {"record area", Tile::recordArea, View::capture,
         [](QuickOverlayRig& rig, const Log& log) {
             EXPECT_FALSE(contains(log, "grab.grabScreen"));
             EXPECT_EQ(rig.app->state().capturedImage->cacheKey(), rig.frozen);
             EXPECT_TRUE(rig.app->state().recordMode);
             ASSERT_NE(rig.shown<CaptureOverlay>(), nullptr);
             EXPECT_TRUE(rig.shown<CaptureOverlay>()->recordMode());
         }},
        {"record screen", Tile::recordScreen, View::recording,
         [](QuickOverlayRig& rig, const Log&) {
             // No region stands for the whole screen, which is what sets this tile apart from
             // "record area".
             EXPECT_FALSE(rig.app->state().recordRegion.has_value());
             EXPECT_NE(rig.shown<RecordingScreen>(), nullptr);
         }},
        {"recordings", Tile::recordings, View::home,
         [](QuickOverlayRig& rig, const Log& log) {
             // No folder has been stored in this rig, so the default one under the temporary home
             // is expected, and the click has to create it.
             const QString folder = rig.temp.path() + "/Videos/Pictavo";
             EXPECT_TRUE(QDir(folder).exists());
             EXPECT_TRUE(contains(
                 log, "process.openUrl " + QUrl::fromLocalFile(folder).toString().toStdString()));
             EXPECT_TRUE(contains(log, "window.hide"));
             EXPECT_FALSE(rig.app->windowVisible());
             EXPECT_FALSE(rig.app->hasCapturedImage());
         }},
        {"settings", Tile::settings, View::settings,
         [](QuickOverlayRig& rig, const Log& log) {
             // Settings is an ordinary window page, so the window must stop covering the screen,
             // and the frozen image is let go.
             EXPECT_TRUE(contains(log, "host.setOverlayMode false"));
             EXPECT_FALSE(rig.app->hasCapturedImage());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig for each tile, because a click leaves the overlay and changes the state that
        // the next case would start from.
        QuickOverlayRig rig;
        rig.open();
        rig.clickTile(c.tile);
        EXPECT_EQ(rig.app->view(), c.view);
        c.check(rig, rig.take());
    }
}

TEST(QuickOverlayFlowTest, RecordingsClosesTheOverlayEvenWhenTheFolderCannotBeMade) {
    QuickOverlayRig rig;
    rig.start();
    // A file where the folder's parent should be.
    const QString blocker = rig.temp.path() + "/not-a-folder";
    // A directory cannot be made below a regular file, so creating "not-a-folder/recordings" is
    // bound to fail.
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // The folder has to be stored between start() and the opening of the overlay, which is why
    // this test repeats the opening steps instead of calling open().
    blockOn(rig.app->recording().saveRecordingSettings(RecordingSettings(
        RecordingSettings::Fields{.folder = blocker.toStdString() + "/recordings"})));
    runDetached(rig.app->capture().captureRegion(true, false));
    rig.platform.scheduler.runDue();
    ASSERT_EQ(rig.app->view(), View::overlay);
    rig.take();
    rig.clickTile(Tile::recordings);
    const Log log = rig.take();
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& s) { return s.starts_with("process.openUrl"); }),
              0);
    // The exact log rules out other steps as well: no error dialog, no opened folder and no change
    // of the window's chrome.
    EXPECT_EQ(log, (Log{"window.setSkipTaskbar true", "window.hide"}));
    EXPECT_EQ(rig.app->view(), View::home);
}

TEST(QuickOverlayFlowTest, EscapeAndAClickOnTheDimCloseItAndKeepOverlayChrome) {
    // Both ways out must leave the same log and state, so they share one set of checks.
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "escape" : "click");
        QuickOverlayRig rig;
        rig.open();
        QuickOverlayScreen* screen = rig.overlay();
        ASSERT_NE(screen, nullptr);
        if (escape) {
            QTest::keyClick(screen, Qt::Key_Escape);
        } else {
            // A point near the top left corner, meant to hit the dimmed area rather than the
            // panel.
            QTest::mouseClick(screen, Qt::LeftButton, {}, QPoint(2, 2));
        }
        rig.platform.scheduler.runDue();
        EXPECT_EQ(rig.take(), (Log{"window.setSkipTaskbar true", "window.hide"}));
        EXPECT_EQ(rig.app->view(), View::home);
        // The window is hidden but stays set up to cover the screen; the log above has no
        // "host.setOverlayMode false".
        EXPECT_TRUE(rig.app->overlayChrome());
        EXPECT_FALSE(rig.app->hasCapturedImage());
    }
}

}  // namespace
}  // namespace pictavo::app_test
