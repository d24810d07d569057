/*
 * Checks the plain arithmetic behind selecting an area: spanning a rectangle from two points,
 * resizing it by a grip, moving it, and finding the grip under a pointer. No widget is needed, as
 * the functions under test take rectangles, points and the screen's size and return the result.
 * Most tests are tables of cases on a 1000 × 800 screen.
 */
#include <gtest/gtest.h>

#include "app/capture/selection_geometry.h"

namespace pictavo {
namespace {

using H = ResizeHandlePosition;
// The far edges are 1000 and 800, while the last pixels a pointer can be on are 999 and 799.
const QSizeF kScreen(1000, 800);

TEST(SelectionGeometry, ADragSpansTheSameRectangleWhicheverWayItGoes) {
    const QRectF expected(QPointF(100, 100), QPointF(300, 250));
    EXPECT_EQ(selection::spanned(QPointF(100, 100), QPointF(300, 250)), expected);
    EXPECT_EQ(selection::spanned(QPointF(300, 250), QPointF(100, 100)), expected);
    EXPECT_EQ(selection::spanned(QPointF(300, 100), QPointF(100, 250)), expected);
    // Without a starting point there is no rectangle.
    EXPECT_EQ(selection::spanned(std::nullopt, QPointF(1, 1)), std::nullopt);
}

TEST(SelectionGeometry, ANewSelectionNeedsTwelvePixelsEachWay) {
    struct Case {
        QPointF end;
        bool kept;
    };
    // Both sides must reach 12: (111.9, 300) is tall enough but only 11.9 wide. (88, 88) drags up
    // and left by exactly 12 and is kept.
    for (const Case c : {Case{{111.9, 300}, false}, Case{{112, 112}, true},
                         Case{{300, 111.9}, false}, Case{{88, 88}, true}}) {
        SCOPED_TRACE(c.end.x());
        EXPECT_EQ(selection::isBigEnough(*selection::spanned(QPointF(100, 100), c.end)), c.kept);
    }
}

// An edge pushed towards the opposite one stops 24 pixels short of it: the left one at 300 - 24 =
// 276, the top one at 200 - 24 = 176. An edge pulled outwards stops at the screen's edge. The part
// of the delta across a side grip's direction is ignored, such as the 50 in the first case.
TEST(SelectionGeometry, ResizingMovesOnlyTheGripsEdgesAndNeverFlips) {
    const QRectF s(QPointF(100, 100), QPointF(300, 200));
    struct Case {
        H handle;
        QPointF delta;
        QRectF expected;
    };
    const Case cases[] = {
        {H::left, {-10, 50}, QRectF(QPointF(90, 100), QPointF(300, 200))},
        {H::left, {500, 0}, QRectF(QPointF(276, 100), QPointF(300, 200))},
        {H::right, {-500, 0}, QRectF(QPointF(100, 100), QPointF(124, 200))},
        {H::top, {30, 500}, QRectF(QPointF(100, 176), QPointF(300, 200))},
        {H::bottom, {0, -500}, QRectF(QPointF(100, 100), QPointF(300, 124))},
        {H::bottomRight, {5000, 5000}, QRectF(QPointF(100, 100), QPointF(1000, 800))},
        {H::topLeft, {-5000, -5000}, QRectF(QPointF(0, 0), QPointF(300, 200))},
        {H::topRight, {10, -10}, QRectF(QPointF(100, 90), QPointF(310, 200))},
        {H::bottomLeft, {-10, 10}, QRectF(QPointF(90, 100), QPointF(300, 210))},
        // The size floor is applied after clamping: it may reach past the screen's edge.
        {H::left, {2000, 0}, QRectF(QPointF(276, 100), QPointF(300, 200))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.handle));
        EXPECT_EQ(selection::resize(s, c.handle, c.delta, kScreen), c.expected);
    }
    // A selection at the screen's left edge, shrunk from the right past its left edge.
    EXPECT_EQ(selection::resize(QRectF(0, 0, 50, 50), H::right, {-100, 0}, kScreen),
              QRectF(0, 0, 24, 50));
    // The top or bottom grip alone never fixes the width.
    EXPECT_EQ(selection::resize(QRectF(0, 0, 10, 50), H::top, {0, 1}, kScreen),
              QRectF(0, 1, 10, 49));
}

// Each axis is limited by itself. At the right edge the 50 to the right is lost while the 30 down
// still counts; (-900, -500) would lead to (-100, -400) and stops at (0, 0). A selection as large
// as the screen cannot move at all.
TEST(SelectionGeometry, MovingKeepsTheSizeAndStaysOnScreenPerAxis) {
    const QRectF atRightEdge(QPointF(800, 100), QPointF(1000, 200));
    EXPECT_EQ(selection::move(atRightEdge, {50, 30}, kScreen), atRightEdge.translated(0, 30));
    EXPECT_EQ(selection::move(atRightEdge, {-900, -500}, kScreen),
              QRectF(QPointF(0, 0), QSizeF(200, 100)));
    EXPECT_EQ(selection::move(QRectF(0, 0, 1000, 800), {5, 5}, kScreen), QRectF(0, 0, 1000, 800));
}

// From size - 1 onwards a coordinate becomes the full size, as a pointer never gets to 1000
// itself: 999 and 999.5 give 1000, but 998.9 stays. Each axis is treated alone, and negative
// values become 0.
TEST(SelectionGeometry, APointerOnTheLastPixelStandsForTheScreensEdge) {
    struct Case {
        QPointF pointer;
        QPointF expected;
    };
    const Case cases[] = {
        {{0, 0}, {0, 0}},          {{-3, 12.5}, {0, 12.5}},     {{998.9, 798.9}, {998.9, 798.9}},
        {{999, 799}, {1000, 800}}, {{999.5, 400}, {1000, 400}}, {{1200, -50}, {1000, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pointer.x());
        EXPECT_EQ(selection::onScreen(c.pointer, kScreen), c.expected);
    }
}

// The edge moves by the pointer's travel, not to the pointer: pressed at 302 and moved to 310, the
// right edge goes from 300 to 308. This keeps the edge from jumping when the press is off the
// grip's centre. At the screen's last pixel travel alone would fall short: 304 to 999 is 695,
// which gives 995, yet the edge must reach 1000.
TEST(SelectionGeometry, AGripDragResizesByTheWholeWayFromThePress) {
    const QRectF s(QPointF(100, 100), QPointF(300, 200));
    struct Case {
        H handle;
        QPointF from;
        QPointF to;
        QRectF expected;
    };
    const Case cases[] = {
        {H::right, {302, 150}, {310, 152}, QRectF(QPointF(100, 100), QPointF(308, 200))},
        {H::bottom, {200, 197}, {260, 150}, QRectF(QPointF(100, 100), QPointF(300, 153))},
        // Past the opposite edge the floor holds; the pointer's way back counts from the press.
        {H::left, {100, 150}, {160, 150}, QRectF(QPointF(160, 100), QPointF(300, 200))},
        {H::left, {100, 150}, {900, 150}, QRectF(QPointF(276, 100), QPointF(300, 200))},
        // The pointer on the screen's last pixel takes the edge all the way, wherever on the grip
        // the button went down.
        {H::bottomRight, {304, 204}, {999, 799}, QRectF(QPointF(100, 100), QPointF(1000, 800))},
        {H::bottomRight, {296, 196}, {999, 799}, QRectF(QPointF(100, 100), QPointF(1000, 800))},
        {H::topLeft, {96, 104}, {0, 0}, QRectF(QPointF(0, 0), QPointF(300, 200))},
        {H::topRight, {304, 96}, {999, 0}, QRectF(QPointF(100, 0), QPointF(1000, 200))},
        // Only the grip's own edges go to the screen's edge.
        {H::right, {300, 150}, {999, 799}, QRectF(QPointF(100, 100), QPointF(1000, 200))},
        {H::left, {100, 150}, {999, 150}, QRectF(QPointF(276, 100), QPointF(300, 200))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.handle));
        EXPECT_EQ(selection::resizeFromPress(s, c.handle, c.from, c.to, kScreen), c.expected);
    }
}

// A grip's point is a corner or the middle of a side, and its target reaches 5.5 pixels each way
// from there. So 305 still hits the right grip at 300 and 306 misses, as does the selection's
// middle.
TEST(SelectionGeometry, GripsSitOnTheirPointsWithElevenPixelTargets) {
    const QRectF s(QPointF(100, 100), QPointF(300, 200));
    EXPECT_EQ(selection::handlePoint(s, H::top), QPointF(200, 100));
    EXPECT_EQ(selection::handlePoint(s, H::right), QPointF(300, 150));
    EXPECT_EQ(selection::handlePoint(s, H::bottomLeft), QPointF(100, 200));
    EXPECT_EQ(selection::handleHitRect(s, H::topLeft), QRectF(94.5, 94.5, 11, 11));
    EXPECT_EQ(selection::handleAt(s, QPointF(104, 196)), H::bottomLeft);
    EXPECT_EQ(selection::handleAt(s, QPointF(305, 150)), H::right);
    EXPECT_EQ(selection::handleAt(s, QPointF(306, 150)), std::nullopt);
    EXPECT_EQ(selection::handleAt(s, QPointF(200, 150)), std::nullopt);
    EXPECT_EQ(handleTraits(H::topRight).cursor, Qt::SizeBDiagCursor);
    EXPECT_EQ(handleTraits(H::bottom).cursor, Qt::SizeVerCursor);
}

}  // namespace
}  // namespace pictavo
