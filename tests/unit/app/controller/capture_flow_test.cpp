#include <QApplication>
#include <QTest>

#include "app/capture/capture_overlay.h"
#include "unit/app/controller/app_controller_fixture.h"

namespace pictavo::home_test {
namespace {

using namespace std::chrono_literals;

const Log kShowOverlay = {"window.setSkipTaskbar false", "window.show", "window.focus",
                          "window.setTitleBarStyle hidden false", "host.setOverlayMode true"};

class CaptureFlowTest : public HomeControllerTest {
protected:
    // What a user's Escape on the overlay does.
    void pressEscapeOnOverlay() {
        auto* overlay = home->widget().findChild<CaptureOverlay*>();
        ASSERT_NE(overlay, nullptr);
        QTest::keyClick(overlay, Qt::Key_Escape);
        platform.scheduler.runDue();
    }
};

TEST_F(CaptureFlowTest, FromTheTrayWhileHiddenGrabsAtOnceThenCoversTheScreen) {
    start();
    take();
    platform.tray.click("capture");
    EXPECT_EQ(take(), concat({{"grab.isCaptureAllowed", "window.isVisible", "grab.grabScreen"},
                              kShowOverlay}));
    EXPECT_EQ(platform.scheduler.now(), std::chrono::milliseconds(0));
    EXPECT_EQ(home->view(), View::capture);
    EXPECT_TRUE(home->hasCapturedImage());
    EXPECT_TRUE(home->windowVisible());
    EXPECT_FALSE(home->busy());
    EXPECT_FALSE(home->overlayChrome());
}

TEST_F(CaptureFlowTest, FromTheHomeViewPollsUntilHiddenThenWaitsBeforeTheGrab) {
    struct Case {
        int lingerPolls;
        int expectedChecks;  // visibility checks after the hide
        std::chrono::milliseconds expectedWait;
    };
    for (const Case c : {Case{0, 1, 80ms}, Case{2, 3, 130ms}, Case{10, 6, 230ms}}) {
        SCOPED_TRACE(c.lingerPolls);
        HomeRig fresh;
        fresh.start();
        fresh.platform.tray.click("about");
        fresh.platform.scheduler.runDue();
        fresh.take();
        fresh.platform.window.lingerPolls = c.lingerPolls;
        const auto before = fresh.platform.scheduler.now();
        fresh.pressShortcut();
        fresh.platform.scheduler.advance(c.expectedWait - 1ms);
        Log log = fresh.take();
        EXPECT_EQ(std::count(log.begin(), log.end(), "grab.grabScreen"), 0);
        fresh.platform.scheduler.advance(1ms);
        const Log rest = fresh.take();
        log.insert(log.end(), rest.begin(), rest.end());
        EXPECT_EQ(fresh.platform.scheduler.now() - before, c.expectedWait);
        const auto hide = std::find(log.begin(), log.end(), "window.hide");
        ASSERT_NE(hide, log.end());
        const auto grab = std::find(hide, log.end(), "grab.grabScreen");
        ASSERT_NE(grab, log.end());
        EXPECT_EQ(std::count(hide, grab, "window.isVisible"), c.expectedChecks);
        EXPECT_EQ(fresh.home->view(), View::capture);
    }
}

TEST_F(CaptureFlowTest, ClosingKeepsOverlayChromeSoTheNextCaptureOnlyShows) {
    start();
    platform.tray.click("capture");
    ASSERT_EQ(home->view(), View::capture);
    take();
    pressEscapeOnOverlay();
    EXPECT_EQ(take(), (Log{"window.setSkipTaskbar true", "window.hide"}));
    EXPECT_TRUE(home->overlayChrome());
    EXPECT_FALSE(home->hasCapturedImage());
    EXPECT_EQ(home->view(), View::home);

    pressShortcut();
    platform.scheduler.runDue();
    EXPECT_EQ(take(), (Log{"grab.isCaptureAllowed", "window.isVisible", "grab.grabScreen",
                           "window.setSkipTaskbar false", "window.show", "window.focus"}));
    EXPECT_FALSE(home->overlayChrome());
}

TEST_F(CaptureFlowTest, ASecondPressWhilePreparingOrShownIsIgnored) {
    start();
    platform.tray.click("about");
    platform.scheduler.runDue();
    take();
    pressShortcut();  // hides, now waiting
    EXPECT_TRUE(home->busy());
    pressShortcut();
    platform.tray.click("capture");
    platform.scheduler.advance(1s);
    Log log = take();
    EXPECT_EQ(std::count(log.begin(), log.end(), "grab.grabScreen"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "grab.isCaptureAllowed"), 1);
    EXPECT_EQ(home->view(), View::capture);
    pressShortcut();
    platform.scheduler.runDue();
    EXPECT_EQ(take(), Log{});
}

TEST_F(CaptureFlowTest, ADeniedPermissionAsksOnceShowsNothingAndFreesTheNextRequest) {
    start();
    take();
    platform.screenGrab.allowed = false;
    pressShortcut();
    EXPECT_EQ(take(), (Log{"grab.isCaptureAllowed", "grab.requestCaptureAccess"}));
    EXPECT_FALSE(home->busy());
    platform.screenGrab.allowed = true;
    pressShortcut();
    EXPECT_EQ(home->view(), View::capture);
}

TEST_F(CaptureFlowTest, AGrabWithoutImageOrWithAnErrorLeavesTheWindowHiddenAndFree) {
    for (const bool throws : {false, true}) {
        SCOPED_TRACE(throws);
        HomeRig fresh;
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
        EXPECT_FALSE(fresh.home->windowVisible());
        EXPECT_FALSE(fresh.home->busy());
        EXPECT_EQ(fresh.home->view(), View::about);
        EXPECT_FALSE(fresh.home->hasCapturedImage());
    }
}

TEST_F(CaptureFlowTest, OpeningAViewFromTheTrayDuringACaptureLeavesOverlayModeFirst) {
    start();
    platform.tray.click("capture");
    take();
    platform.tray.click("about");
    platform.scheduler.runDue();
    const Log log = take();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "host.setOverlayMode false");
    EXPECT_EQ(log[1], "window.setTitleBarStyle normal true");
    EXPECT_EQ(home->view(), View::about);
    EXPECT_FALSE(home->hasCapturedImage());
}

TEST_F(CaptureFlowTest, AnOutputsMessageShowsInTheWindowAndOnTheDesktopThenTheOverlayCloses) {
    platform.screenGrab.image = QImage(800, 600, QImage::Format_RGB32);
    platform.screenGrab.image->fill(Qt::darkCyan);
    start();
    home->widget().resize(800, 600);
    home->widget().show();
    platform.tray.click("capture");
    auto* overlay = home->widget().findChild<CaptureOverlay*>();
    ASSERT_NE(overlay, nullptr);
    overlay->resize(800, 600);  // what covering the screen does
    const int threshold = QApplication::startDragDistance();
    QTest::mousePress(overlay, Qt::LeftButton, {}, QPoint(100 - threshold, 100));
    QTest::mouseMove(overlay, QPoint(100, 100));
    QTest::mouseMove(overlay, QPoint(300, 200));
    QTest::mouseRelease(overlay, Qt::LeftButton, {}, QPoint(300, 200));
    std::move(overlay->copy()).detach();
    platform.scheduler.runDue();
    EXPECT_EQ(platform.notifications.shown,
              std::vector<std::string>{"Pictavo: Copied to clipboard"});
    auto* snack = home->widget().findChild<SnackBar*>();
    ASSERT_NE(snack, nullptr);
    EXPECT_EQ(snack->text(), QStringLiteral("Copied to clipboard"));
    EXPECT_EQ(QImage::fromData(platform.clipboard.png, "PNG").size(), QSize(200, 100));
    EXPECT_EQ(home->view(), View::home);
    EXPECT_TRUE(home->overlayChrome());
    platform.scheduler.advance(SnackBar::kShownFor);
    EXPECT_FALSE(snack->isVisibleTo(&home->widget()));
}

}  // namespace
}  // namespace pictavo::home_test
