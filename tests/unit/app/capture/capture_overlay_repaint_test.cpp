// The overlay repaints only what a step changed and keeps its committed marks as a picture: what
// the screen shows after grip drags, moves, edits and a new theme must be what a full paint of the
// same overlay shows, and what a fresh overlay brought to the same state shows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "unit/app/capture/overlay_fixture.h"
#include "unit/app/look_test_support.h"

namespace pictavo {
namespace {

// Stripes of colour with a grid over them, so that a band painted a pixel off shows.
QImage busyScreen() {
    QImage image(800, 600, QImage::Format_RGB32);
    QPainter p(&image);
    for (int x = 0; x < 800; x += 20) {
        p.fillRect(x, 0, 20, 600, QColor::fromHsv((x * 7) % 360, 160, 90 + (x % 120)));
    }
    p.setPen(QColor(250, 250, 240));
    for (int y = 0; y < 600; y += 17) {
        p.drawLine(0, y, 800, y + 9);
    }
    return image;
}

// What the window's buffer holds: every repaint so far, stale parts included.
QImage onScreen(QWidget& widget) {
    return widget.screen()
        ->grabWindow(widget.winId())
        .toImage()
        .convertToFormat(QImage::Format_ARGB32);
}

// Pixels that differ between `a` and `b` outside `skip`, and the first of them.
struct Difference {
    int count = 0;
    QPoint first;
};

Difference compare(const QImage& a, const QImage& b, const QRegion& skip = {}) {
    Difference d;
    if (a.size() != b.size()) {
        return {-1, {}};
    }
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y) && !skip.contains(QPoint(x, y))) {
                d.first = d.count == 0 ? QPoint(x, y) : d.first;
                ++d.count;
            }
        }
    }
    return d;
}

// The toolbar shows which tool is chosen and whether undo or redo can run, which a fresh overlay
// brought to the same marks need not share.
QRegion toolbarOf(const CaptureOverlay& overlay) {
    if (!overlay.toolbar()) {
        return {};
    }
    return QRegion(overlay.toolbar()->barRect()) + QRegion(overlay.toolbar()->panelRect());
}

class CaptureOverlayRepaintTest : public app_test::OverlayFixture {
protected:
    void SetUp() override {
        OverlayFixture::SetUp();
        open(busyScreen());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        select({200, 150}, {520, 400});
        settle();
    }

    // Lets the toolkit send the repaints the last steps asked for.
    void settle() {
        QTest::qWait(30);
        QApplication::processEvents();
    }

    std::unique_ptr<CaptureOverlay> freshOverlay(const PictavoPalette& palette) {
        auto overlay = std::make_unique<CaptureOverlay>(
            palette, CaptureOverlay::Inputs{.image = busyScreen(), .onClose = {}},
            CaptureOverlay::Outputs{clipboardService, uploadService, fileDialogs, {}});
        overlay->resize(800, 600);
        overlay->show();
        return overlay;
    }

    // The marks every case starts from: a rectangle, a pen line and a star.
    static void mark(CaptureOverlay& overlay) {
        overlay.toolbarActions().chooseShape(ShapeKind::rectangle, ShapeFill::none);
        app_test::dragOn(overlay, {240, 180}, {330, 260});
        overlay.toolbarActions().choosePen(false);
        app_test::dragOn(overlay, {260, 300}, {480, 330});
        overlay.toolbarActions().chooseStamp(StampKind::star);
        QTest::mouseClick(&overlay, Qt::LeftButton, {}, {420, 200});
    }

    // A grip's drag in small steps, as a hand makes it.
    static void dragGrip(CaptureOverlay& overlay, QPoint grip, QPoint to) {
        QTest::mousePress(&overlay, Qt::LeftButton, {}, grip);
        for (int k = 1; k <= 6; ++k) {
            QTest::mouseMove(&overlay, grip + (to - grip) * k / 6);
            QApplication::processEvents();
        }
        QTest::mouseRelease(&overlay, Qt::LeftButton, {}, to);
    }
};

struct Case {
    std::string name;
    // What happens to the marked overlay on screen, a repaint after every step.
    std::function<void(CaptureOverlay&)> steps;
    // The same state reached on a fresh overlay with the same selection, in as few steps as
    // there are (the marks as they were drawn, the selection's last place in one drag).
    std::function<void(CaptureOverlay&)> direct;
    bool light = false;
};

TEST_F(CaptureOverlayRepaintTest, WhatTheScreenShowsIsWhatAFreshOverlayPaints) {
    const std::vector<Case> cases{
        {"bottom-right grip out and back in",
         [](CaptureOverlay& o) {
             dragGrip(o, {520, 400}, {700, 520});
             dragGrip(o, {700, 520}, {610, 470});
         },
         [](CaptureOverlay& o) {
             mark(o);
             app_test::dragOn(o, {520, 400}, {610, 470});
         }},
        {"left grip over the marks",
         [](CaptureOverlay& o) {
             dragGrip(o, {200, 275}, {300, 275});
         },
         [](CaptureOverlay& o) {
             mark(o);
             app_test::dragOn(o, {200, 275}, {300, 275});
         }},
        {"top-left grip out",
         [](CaptureOverlay& o) {
             dragGrip(o, {200, 150}, {90, 60});
         },
         [](CaptureOverlay& o) {
             mark(o);
             app_test::dragOn(o, {200, 150}, {90, 60});
         }},
        {"undo after a grip drag",
         [](CaptureOverlay& o) {
             dragGrip(o, {520, 400}, {600, 450});
             QTest::keyClick(&o, Qt::Key_Z, Qt::ControlModifier);
         },
         [](CaptureOverlay& o) {
             o.toolbarActions().chooseShape(ShapeKind::rectangle, ShapeFill::none);
             app_test::dragOn(o, {240, 180}, {330, 260});
             o.toolbarActions().choosePen(false);
             app_test::dragOn(o, {260, 300}, {480, 330});
             app_test::dragOn(o, {520, 400}, {600, 450});
         }},
        {"erase, then undo everything",
         [](CaptureOverlay& o) {
             o.toolbarActions().chooseTool(AnnotationTool::eraser);
             QTest::mouseClick(&o, Qt::LeftButton, {}, {420, 200});
             for (int k = 0; k < 4; ++k) {
                 QTest::keyClick(&o, Qt::Key_Z, Qt::ControlModifier);
             }
         },
         [](CaptureOverlay&) {}},
        {"selection moved off its marks",
         [](CaptureOverlay& o) {
             o.toolbarActions().chooseTool(std::nullopt);
             QTest::mousePress(&o, Qt::LeftButton, {}, {460, 380});
             for (int k = 1; k <= 5; ++k) {
                 QTest::mouseMove(&o, QPoint(460, 380) + QPoint(20, 8) * k);
                 QApplication::processEvents();
             }
             QTest::mouseRelease(&o, Qt::LeftButton, {}, {560, 420});
         },
         [](CaptureOverlay& o) {
             mark(o);
             o.toolbarActions().chooseTool(std::nullopt);
             app_test::dragOn(o, {460, 380}, {560, 420});
         }},
        {"light theme after a drag",
         [](CaptureOverlay& o) {
             dragGrip(o, {520, 400}, {560, 430});
             o.setPictavoPalette(PictavoPalette(PictavoPalette::kLight));
         },
         [](CaptureOverlay& o) {
             mark(o);
             app_test::dragOn(o, {520, 400}, {560, 430});
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open(busyScreen());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(screen.get()));
        select({200, 150}, {520, 400});
        mark(*screen);
        settle();
        c.steps(*screen);
        settle();
        const QImage shown = onScreen(*screen);

        // Nothing stale left by the partial repaints, the toolbar's old place included.
        const Difference againstFullPaint = compare(shown, look_test::grabImage(*screen));
        EXPECT_EQ(againstFullPaint.count, 0)
            << "first at " << againstFullPaint.first.x() << "," << againstFullPaint.first.y();

        const auto fresh =
            freshOverlay(PictavoPalette(c.light ? PictavoPalette::kLight : PictavoPalette::kDark));
        app_test::dragOn(*fresh, {200, 150}, {520, 400});
        c.direct(*fresh);
        settle();
        ASSERT_EQ(fresh->displayedSelection(), screen->displayedSelection());
        const Difference againstFresh =
            compare(shown, look_test::grabImage(*fresh), toolbarOf(*screen) + toolbarOf(*fresh));
        EXPECT_EQ(againstFresh.count, 0)
            << "first at " << againstFresh.first.x() << "," << againstFresh.first.y();
    }
}

}  // namespace
}  // namespace pictavo
