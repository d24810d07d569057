/*
 * Runs the whole controller against fake platform services and compares the calls a screen capture
 * makes, in order, from tray click or shortcut through the overlay to its output and the return to
 * the home view. take() hands over what was logged since it was last called, so a test calls it
 * just before the step it judges. Time is the fake scheduler's: runDue() runs what is due now,
 * advance() moves the clock, and nothing waits for real. Tests that loop over cases either build a
 * fresh AppRig per case or reset the controller, so that no view, clock or setting carries over.
 */
#include <QApplication>
#include <QRegularExpression>
#include <QTest>

#include "app/capture/capture_overlay.h"
#include "unit/app/controller/app_controller_fixture.h"

namespace pictavo::app_test {
namespace {

using namespace std::chrono_literals;

// The calls that first put the overlay on screen, in this order. The last two set up the overlay's
// chrome and are left out when an earlier capture has already done so, which
// ClosingKeepsOverlayChromeSoTheNextCaptureOnlyShows checks.
const Log kShowOverlay = {"window.setSkipTaskbar false", "window.show", "window.focus",
                          "window.setTitleBarStyle hidden false", "host.setOverlayMode true"};

class CaptureFlowTest : public AppControllerTest {
protected:
    // What a user's Escape on the overlay does.
    void pressEscapeOnOverlay() {
        // Looked up at the moment of use, as the overlay only exists during a capture. ASSERT_NE
        // leaves this helper alone: the failure is recorded, but the calling test carries on.
        auto* overlay = app->widget().findChild<CaptureOverlay*>();
        ASSERT_NE(overlay, nullptr);
        QTest::keyClick(overlay, Qt::Key_Escape);
        // The closing may go on after the key event returns; running what is due puts its window
        // calls in the log before the caller takes it.
        platform.scheduler.runDue();
    }
    // Opens the overlay over the whole window and selects (100, 100, 200, 100) on it.
    CaptureOverlay* openOverlayWithSelection() {
        // Set before the tray click, which grabs at once. Image, window and overlay are all 800 by
        // 600, so a selection in overlay coordinates covers the same number of image pixels.
        platform.screenGrab.image = QImage(800, 600, QImage::Format_RGB32);
        platform.screenGrab.image->fill(Qt::darkCyan);
        start();
        app->widget().resize(800, 600);
        app->widget().show();
        platform.tray.click("capture");
        auto* overlay = app->widget().findChild<CaptureOverlay*>();
        // The ASSERT macros need a function returning void, so the failure is added by hand and
        // null returned; callers have to check the pointer before they use it.
        if (overlay == nullptr) {
            ADD_FAILURE() << "no overlay";
            return nullptr;
        }
        overlay->resize(800, 600);  // what covering the screen does
        // A drag from (100, 100) to (300, 200) selects 300 - 100 = 200 by 200 - 100 = 100 pixels,
        // the size the copied PNG is later checked for. The move in between makes it a drag rather
        // than a jump to the end point.
        QTest::mousePress(overlay, Qt::LeftButton, {}, QPoint(100, 100));
        QTest::mouseMove(overlay, QPoint(200, 150));
        QTest::mouseMove(overlay, QPoint(300, 200));
        QTest::mouseRelease(overlay, Qt::LeftButton, {}, QPoint(300, 200));
        return overlay;
    }
};

TEST_F(CaptureFlowTest, FromTheTrayWhileHiddenGrabsAtOnceThenCoversTheScreen) {
    start();
    take();
    platform.tray.click("capture");
    // One visibility check answers that the window is hidden, so there is no hide and no wait
    // between the permission check and the grab. The overlay is shown only after the grab and so
    // cannot be in the picture.
    EXPECT_EQ(take(), concat({{"grab.isCaptureAllowed", "window.isVisible", "grab.grabScreen"},
                              kShowOverlay}));
    // The clock has not moved, which proves that no timer stood between the click and the overlay.
    EXPECT_EQ(platform.scheduler.now(), std::chrono::milliseconds(0));
    EXPECT_EQ(app->view(), View::capture);
    EXPECT_TRUE(app->hasCapturedImage());
    EXPECT_TRUE(app->windowVisible());
    EXPECT_FALSE(app->busy());
    // False while the overlay is up, even though its chrome was just set; it turns true once a
    // capture has closed and left that chrome on the hidden window.
    EXPECT_FALSE(app->overlayChrome());
}

TEST_F(CaptureFlowTest, FromTheHomeViewPollsUntilHiddenThenWaitsBeforeTheGrab) {
    struct Case {
        // How many visibility checks after the hide still find the window visible, as when a
        // window system is slow to take it away.
        int lingerPolls;
        int expectedChecks;  // visibility checks after the hide
        std::chrono::milliseconds expectedWait;
    };
    // Each check that still finds the window costs 25 ms, and a last 80 ms follow. No linger: 1
    // check, 80 ms. Two lingering polls: 3 checks, 2 * 25 + 80 = 130 ms. Ten: polling gives up
    // after 6 checks, 6 * 25 + 80 = 230 ms, and the grab goes ahead regardless.
    for (const Case c : {Case{0, 1, 80ms}, Case{2, 3, 130ms}, Case{10, 6, 230ms}}) {
        SCOPED_TRACE(c.lingerPolls);
        AppRig fresh;
        fresh.start();
        // Opening a view makes the window visible; from a hidden window the capture would grab at
        // once and there would be nothing to poll.
        fresh.platform.tray.click("about");
        fresh.platform.scheduler.runDue();
        fresh.take();
        fresh.platform.window.lingerPolls = c.lingerPolls;
        const auto before = fresh.platform.scheduler.now();
        fresh.pressShortcut();
        // Stopping 1 ms short shows that the grab does not come early, and the last millisecond
        // below shows that it does not come late. The two logs are then joined, so that the checks
        // can be counted across the split.
        fresh.platform.scheduler.advance(c.expectedWait - 1ms);
        Log log = fresh.take();
        EXPECT_EQ(std::count(log.begin(), log.end(), "grab.grabScreen"), 0);
        fresh.platform.scheduler.advance(1ms);
        const Log rest = fresh.take();
        log.insert(log.end(), rest.begin(), rest.end());
        EXPECT_EQ(fresh.platform.scheduler.now() - before, c.expectedWait);
        // Counting starts at the hide because the capture also asks for visibility before it, to
        // decide whether hiding is needed at all. That earlier check must not be counted as a
        // poll.
        const auto hide = std::find(log.begin(), log.end(), "window.hide");
        ASSERT_NE(hide, log.end());
        const auto grab = std::find(hide, log.end(), "grab.grabScreen");
        ASSERT_NE(grab, log.end());
        EXPECT_EQ(std::count(hide, grab, "window.isVisible"), c.expectedChecks);
        EXPECT_EQ(fresh.app->view(), View::capture);
    }
}

TEST_F(CaptureFlowTest, ClosingKeepsOverlayChromeSoTheNextCaptureOnlyShows) {
    start();
    platform.tray.click("capture");
    ASSERT_EQ(app->view(), View::capture);
    take();
    pressEscapeOnOverlay();
    // The exact log shows that neither overlay mode nor the title bar style is undone on closing;
    // only the taskbar entry and the window go.
    EXPECT_EQ(take(), (Log{"window.setSkipTaskbar true", "window.hide"}));
    EXPECT_TRUE(app->overlayChrome());
    EXPECT_FALSE(app->hasCapturedImage());
    EXPECT_EQ(app->view(), View::home);

    pressShortcut();
    platform.scheduler.runDue();
    // The chrome is still in place, so this is the first sequence without setOverlayMode and
    // setTitleBarStyle. The window was hidden, so again there is no wait.
    EXPECT_EQ(take(), (Log{"grab.isCaptureAllowed", "window.isVisible", "grab.grabScreen",
                           "window.setSkipTaskbar false", "window.show", "window.focus"}));
    EXPECT_FALSE(app->overlayChrome());
}

TEST_F(CaptureFlowTest, ASecondPressWhilePreparingOrShownIsIgnored) {
    start();
    platform.tray.click("about");
    platform.scheduler.runDue();
    take();
    pressShortcut();  // hides, now waiting
    EXPECT_TRUE(app->busy());
    pressShortcut();
    platform.tray.click("capture");
    // One second is well past the longest wait of 230 ms, so a second capture queued by the extra
    // requests would have reached its grab by now.
    platform.scheduler.advance(1s);
    Log log = take();
    EXPECT_EQ(std::count(log.begin(), log.end(), "grab.grabScreen"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "grab.isCaptureAllowed"), 1);
    EXPECT_EQ(app->view(), View::capture);
    // With the overlay already up, a press is dropped before the permission check: the log stays
    // entirely empty.
    pressShortcut();
    platform.scheduler.runDue();
    EXPECT_EQ(take(), Log{});
}

TEST_F(CaptureFlowTest, ADeniedPermissionAsksOnceShowsNothingAndFreesTheNextRequest) {
    start();
    take();
    platform.screenGrab.allowed = false;
    pressShortcut();
    // The exact log also shows where the flow stops: access is requested once, and neither the
    // visibility check nor the grab follows.
    EXPECT_EQ(take(), (Log{"grab.isCaptureAllowed", "grab.requestCaptureAccess"}));
    EXPECT_FALSE(app->busy());
    // The same press now goes through, which it could not if the refused request had left the
    // controller busy.
    platform.screenGrab.allowed = true;
    pressShortcut();
    EXPECT_EQ(app->view(), View::capture);
}

TEST_F(CaptureFlowTest, AGrabWithoutImageOrWithAnErrorLeavesTheWindowHiddenAndFree) {
    // The two ways a grab can fail, returning no image and throwing, have to end in the same
    // state.
    for (const bool throws : {false, true}) {
        SCOPED_TRACE(throws);
        AppRig fresh;
        fresh.start();
        fresh.platform.tray.click("about");
        fresh.platform.scheduler.runDue();
        if (throws) {
            fresh.platform.screenGrab.failWith = "no screen";
        } else {
            fresh.platform.screenGrab.image.reset();
        }
        fresh.take();
        fresh.pressShortcut();
        fresh.platform.scheduler.runDue();
        fresh.platform.scheduler.advance(1s);
        const Log log = fresh.take();
        EXPECT_EQ(std::count(log.begin(), log.end(), "window.show"), 0);
        EXPECT_FALSE(fresh.app->windowVisible());
        EXPECT_FALSE(fresh.app->busy());
        // The view is still the one the capture started from: it changes to capture only when
        // there is an image to show.
        EXPECT_EQ(fresh.app->view(), View::about);
        EXPECT_FALSE(fresh.app->hasCapturedImage());
    }
}

TEST_F(CaptureFlowTest, OpeningAViewFromTheTrayDuringACaptureLeavesOverlayModeFirst) {
    start();
    platform.tray.click("capture");
    take();
    platform.tray.click("about");
    platform.scheduler.runDue();
    const Log log = take();
    // Guards the two indexed reads below, which would run past the end of a shorter log.
    ASSERT_GE(log.size(), 2u);
    // Overlay mode and the hidden title bar are undone before anything else, so the about view
    // does not appear in a window still dressed as an overlay.
    EXPECT_EQ(log[0], "host.setOverlayMode false");
    EXPECT_EQ(log[1], "window.setTitleBarStyle normal true");
    EXPECT_EQ(app->view(), View::about);
    EXPECT_FALSE(app->hasCapturedImage());
}

TEST_F(CaptureFlowTest, AnOutputsMessageShowsInTheWindowAndOnTheDesktopThenTheOverlayCloses) {
    CaptureOverlay* overlay = openOverlayWithSelection();
    ASSERT_NE(overlay, nullptr);
    // Detached, the copy runs on without the test holding its task; the results are read from the
    // fakes once the scheduler has run.
    std::move(overlay->copy()).detach();
    platform.scheduler.runDue();
    EXPECT_EQ(platform.notifications.shown,
              std::vector<std::string>{"Pictavo: Copied to clipboard"});
    auto* snack = app->widget().findChild<SnackBar*>();
    ASSERT_NE(snack, nullptr);
    EXPECT_EQ(snack->text(), QStringLiteral("Copied to clipboard"));
    EXPECT_EQ(QImage::fromData(platform.clipboard.png, "PNG").size(), QSize(200, 100));
    EXPECT_EQ(app->view(), View::home);
    EXPECT_TRUE(app->overlayChrome());
    // isVisibleTo() asks whether the snack bar would show if the window did. Plain isVisible()
    // would be false in any hidden window and prove nothing about the timeout.
    platform.scheduler.advance(SnackBar::kShownFor);
    EXPECT_FALSE(snack->isVisibleTo(&app->widget()));
}

TEST_F(CaptureFlowTest, AFailedUploadStaysOnScreenWithItsMessageUntilTheUserMovesOn) {
    CaptureOverlay* overlay = openOverlayWithSelection();
    ASSERT_NE(overlay, nullptr);
    // A server error whose body holds markup and an ampersand, so that any rich text handling on
    // the way to the window would change the message.
    platform.http.response = {500, "<b>Down</b> & out"};
    std::move(overlay->uploadLink()).detach();
    platform.scheduler.runDue();
    const std::string message = "Upload failed: Exception: Upload failed (500): <b>Down</b> & out";
    EXPECT_EQ(app->view(), View::capture);
    // The same overlay object is still there, so the user's selection was not lost to a rebuilt
    // one.
    EXPECT_EQ(app->widget().findChild<CaptureOverlay*>(), overlay);
    EXPECT_TRUE(app->hasCapturedImage());
    EXPECT_EQ(platform.notifications.shown, std::vector<std::string>{"Pictavo: " + message});
    // The window's message is plain text: the server's markup is shown, not obeyed.
    auto* snack = app->widget().findChild<SnackBar*>();
    ASSERT_NE(snack, nullptr);
    EXPECT_TRUE(snack->isVisibleTo(&app->widget()));
    EXPECT_EQ(snack->text(), QString::fromStdString(message));
    EXPECT_EQ(snack->textFormat(), Qt::PlainText);
    // Saving instead finishes the capture.
    QTemporaryDir dir;
    // A path as the dialog's answer makes the save succeed, and that closes the overlay the failed
    // upload had left open.
    platform.fileDialogs.answer = dir.filePath(QStringLiteral("shot.png")).toStdString();
    std::move(overlay->save()).detach();
    platform.scheduler.runDue();
    EXPECT_EQ(app->view(), View::home);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("shot.png"))));
}

// Started from the tray or at login, the program's working directory means nothing to the user.
TEST_F(CaptureFlowTest, SaveStartsInThePicturesFolderUnlessASaveFolderIsChosen) {
    struct Case {
        const char* name;
        std::string settings;
        std::string folder;
    };
    const std::string pictures = temp.path().toStdString() + "/Pictures/";
    const std::vector<Case> cases = {
        {"no save folder", "{}", pictures},
        {"a chosen folder", R"({"saveDirectory":"/srv/shots"})", "/srv/shots/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case's controller has to go before the settings file is rewritten;
        // openOverlayWithSelection() then starts a new one, which picks up the new folder.
        app.reset();
        writeSettingsFile(c.settings);
        CaptureOverlay* overlay = openOverlayWithSelection();
        ASSERT_NE(overlay, nullptr);
        std::move(overlay->save()).detach();  // cancelled: the fake dialog answers nothing
        platform.scheduler.runDue();
        const std::string& offered = platform.fileDialogs.suggestedName;
        EXPECT_EQ(offered.substr(0, c.folder.size()), c.folder) << offered;
        // What follows the folder must be the file name alone. The anchors at both ends rule out a
        // further folder or a second extension.
        EXPECT_TRUE(QRegularExpression("^pictavo_\\d{13}\\.png$")
                        .match(QString::fromStdString(offered.substr(c.folder.size())))
                        .hasMatch())
            << offered;
    }
}

}  // namespace
}  // namespace pictavo::app_test
