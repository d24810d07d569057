#include "app/capture/monitor_layout.h"

#include <gtest/gtest.h>

#include "unit/app/capture/overlay_fixture.h"
#include "unit/app/look_test_support.h"

namespace pictavo {
namespace {

// A desktop of two monitors whose tops differ: a 1280 x 1024 one at (0, 56) and a 1920 x 1080
// one right of it, so (0, 0)-(1280, 56) shows on neither.
const MonitorLayout kTwoMonitors({QRectF(0, 56, 1280, 1024), QRectF(1280, 0, 1920, 1080)});
const QRectF kWhole(0, 0, 3200, 1080);

TEST(MonitorLayout, ThePointsMonitorOrTheNearest) {
    struct Case {
        const char* name;
        QPointF point;
        QRectF monitor;
    };
    const Case cases[] = {
        {"on the left one", {600, 500}, {0, 56, 1280, 1024}},
        {"on the right one", {2000, 10}, {1280, 0, 1920, 1080}},
        {"above the left one, nearer its top", {600, 40}, {0, 56, 1280, 1024}},
        {"above the left one, nearer the right one", {1270, 10}, {1280, 0, 1920, 1080}},
        {"beyond the desktop", {5000, -50}, {1280, 0, 1920, 1080}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kTwoMonitors.monitorAt(c.point, kWhole), c.monitor) << c.name;
    }
    EXPECT_EQ(MonitorLayout().monitorAt({5, 5}, kWhole), kWhole);
}

TEST(MonitorLayout, TheMonitorShowingMostOfAnArea) {
    struct Case {
        const char* name;
        QRectF area;
        QRectF monitor;
    };
    const Case cases[] = {
        {"inside the right one", {1500, 100, 300, 200}, {1280, 0, 1920, 1080}},
        {"mostly left", {1000, 300, 400, 100}, {0, 56, 1280, 1024}},
        {"mostly right", {1200, 300, 400, 100}, {1280, 0, 1920, 1080}},
        {"equal shares go to the first", {1180, 300, 200, 100}, {0, 56, 1280, 1024}},
        {"on neither goes by its corner", {100, 0, 50, 30}, {0, 56, 1280, 1024}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kTwoMonitors.monitorFor(c.area, kWhole), c.monitor) << c.name;
    }
    EXPECT_EQ(MonitorLayout().monitorFor({1, 1, 2, 2}, kWhole), kWhole);
}

TEST(MonitorLayout, PointsAreKeptOnAMonitorAndReachEveryEdge) {
    struct Case {
        QPointF point;
        QPointF kept;
    };
    const Case cases[] = {
        {{600, 500}, {600, 500}},      // on a monitor already
        {{600, 10}, {600, 56}},        // above the lower monitor: onto its top edge
        {{-30, 2000}, {0, 1080}},      // past the bottom-left corner: the corner
        {{3500, -40}, {3200, 0}},      // past the top-right corner: the corner
        {{3200, 1080}, {3200, 1080}},  // the far corner itself, so a drag can take the last pixel
    };
    for (const Case& c : cases) {
        EXPECT_EQ(kTwoMonitors.clamp(c.point), c.kept) << c.point.x() << "," << c.point.y();
    }
    EXPECT_EQ(MonitorLayout().clamp({-5, 7}), QPointF(-5, 7));
}

TEST(MonitorLayout, UncoveredIsWhatNoMonitorShows) {
    const QRegion nowhere = kTwoMonitors.uncovered(kWhole.toRect());
    EXPECT_EQ(nowhere, QRegion(0, 0, 1280, 56));
    EXPECT_TRUE(MonitorLayout().uncovered(kWhole.toRect()).isEmpty());
    EXPECT_TRUE(MonitorLayout({kWhole}).uncovered(kWhole.toRect()).isEmpty());
}

// The overlay over a small two-monitor desktop: a 300 x 560 monitor at (0, 40) and a 500 x 600
// one right of it; (0, 0)-(300, 40) shows on neither.
class CaptureOverlayMonitorsTest : public app_test::OverlayFixture {
protected:
    void open(QPointF pointer) {
        QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(0x33, 0x66, 0xCC));
        OverlayFixture::open(
            image, MonitorLayout({QRectF(0, 40, 300, 560), QRectF(300, 0, 500, 600)}), pointer);
    }

    // Whether the hint pill covers the top middle of this monitor: it differs there from the
    // plain dimmed picture (the frozen screen is of one colour).
    static bool hintOn(const QImage& shot, const QRectF& monitor) {
        const QPoint probe(monitor.center().x(), monitor.top() + 34);
        return look_test::colorDistance(shot.pixelColor(probe), shot.pixelColor(400, 500)) > 40;
    }
};

TEST_F(CaptureOverlayMonitorsTest, TheHintShowsOnThePointersMonitorAndNowhereIsBlack) {
    const QRectF left(0, 40, 300, 560);
    const QRectF right(300, 0, 500, 600);
    open({600, 300});
    const QImage onRight = look_test::grabImage(*screen);
    open({100, 300});
    const QImage onLeft = look_test::grabImage(*screen);
    EXPECT_TRUE(hintOn(onRight, right));
    EXPECT_FALSE(hintOn(onRight, left));
    EXPECT_TRUE(hintOn(onLeft, left));
    EXPECT_FALSE(hintOn(onLeft, right));
    for (const QPoint at : {QPoint(0, 0), QPoint(150, 20), QPoint(299, 39)}) {
        EXPECT_EQ(onLeft.pixelColor(at), QColor(Qt::black)) << at.x() << "," << at.y();
    }
    EXPECT_NE(onLeft.pixelColor(150, 45), QColor(Qt::black));
}

TEST_F(CaptureOverlayMonitorsTest, ASelectionDraggedIntoOrFromNowhereStopsAtTheMonitorsEdge) {
    open({100, 300});
    select({100, 300}, {250, 5});
    EXPECT_EQ(screen->displayedSelection(), QRectF(QPointF(100, 40), QPointF(250, 300)));
    open({100, 300});
    select({100, 10}, {250, 300});
    EXPECT_EQ(screen->displayedSelection(), QRectF(QPointF(100, 40), QPointF(250, 300)));
}

TEST_F(CaptureOverlayMonitorsTest, TheToolbarStaysOnTheSelectionsMonitor) {
    open({100, 300});
    // Near the left monitor's right edge: the bar does not fit right of it on this monitor, so
    // it goes left although the desktop goes on.
    select({120, 200}, {270, 400});
    ASSERT_NE(screen->toolbar(), nullptr);
    const QRect bar = screen->toolbar()->barRect();
    EXPECT_LT(bar.right(), 120);
}

}  // namespace
}  // namespace pictavo
