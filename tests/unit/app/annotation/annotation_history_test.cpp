/*
 * Tests the undo history and the toolbar state on their own, without the editor and its signals.
 * The history tests add stamps that differ in their x alone, so a list of x values tells which
 * marks are present and in what order. The last test walks the tool state through a chain of
 * choices.
 */
#include <gtest/gtest.h>

#include "app/annotation/annotation_history.h"
#include "app/annotation/annotation_tools.h"

namespace pictavo {
namespace {

// The size of 36 makes stamps a pixel or two apart overlap, which the eraser test relies on.
StampAnnotation stampAt(double x) {
    return StampAnnotation{0xFFFF1F1F, 0, StampKind::star, QPointF(x, 50), 36};
}

// Works for stamps alone: std::get throws if the mark is of another type.
double centerOf(const AnnotationRef& a) {
    return std::get<StampAnnotation>(*a).center.x();
}

std::vector<double> centers(const AnnotationHistory& h) {
    std::vector<double> xs;
    for (const AnnotationRef& a : h.annotations()) {
        xs.push_back(centerOf(a));
    }
    return xs;
}

// Two undos leave 10, and a redo gives 10, 20 with 30 still waiting. Adding 40 at that point drops
// 30 for good.
TEST(AnnotationHistory, UndoAndRedoWalkTheStepsAndANewStepDropsTheRedos) {
    AnnotationHistory h;
    EXPECT_FALSE(h.undo());
    EXPECT_FALSE(h.redo());
    h.add(stampAt(10));
    h.add(stampAt(20));
    h.add(stampAt(30));
    EXPECT_TRUE(h.undo());
    EXPECT_TRUE(h.undo());
    EXPECT_EQ(centers(h), std::vector<double>{10});
    EXPECT_TRUE(h.redo());
    EXPECT_EQ(centers(h), (std::vector<double>{10, 20}));
    h.add(stampAt(40));
    EXPECT_FALSE(h.canRedo());
    EXPECT_EQ(centers(h), (std::vector<double>{10, 20, 40}));
}

TEST(AnnotationHistory, SnapshotsShareTheMarksInsteadOfCopyingThem) {
    AnnotationHistory h;
    h.add(stampAt(10));
    // The reference keeps the first mark alive, so its address cannot be reused by another mark
    // before the comparisons.
    const AnnotationRef first = h.annotations()[0];
    h.add(stampAt(20));
    h.undo();
    EXPECT_EQ(h.annotations()[0].get(), first.get());
    h.redo();
    EXPECT_EQ(h.annotations()[0].get(), first.get());
}

TEST(AnnotationHistory, TheEraserTakesTheTopmostHitOnePerCallAndUndoBringsThemBack) {
    AnnotationHistory h;
    h.add(stampAt(100));
    h.add(stampAt(101));
    h.add(stampAt(102));
    h.add(stampAt(500));
    // The stamps at 100, 101 and 102 all cover the point, so the last one added goes first.
    for (const double expectTop : {102.0, 101.0, 100.0}) {
        EXPECT_TRUE(h.eraseAt(QPointF(101, 50)));
        const std::vector<double> now = centers(h);
        EXPECT_EQ(std::count(now.begin(), now.end(), expectTop), 0);
    }
    EXPECT_EQ(centers(h), std::vector<double>{500});
    // The point is bare now: the stamp at 500 is out of reach, and a miss reports false.
    EXPECT_FALSE(h.eraseAt(QPointF(101, 50)));
    for (int i = 0; i < 3; ++i) {
        h.undo();
    }
    EXPECT_EQ(centers(h), (std::vector<double>{100, 101, 102, 500}));
}

TEST(AnnotationHistory, ClearingIsOneStepAndAnEmptyListRecordsNone) {
    AnnotationHistory h;
    EXPECT_FALSE(h.clearAll());
    EXPECT_FALSE(h.canUndo());
    h.add(stampAt(1));
    h.add(stampAt(2));
    EXPECT_TRUE(h.clearAll());
    EXPECT_FALSE(h.hasAnnotations());
    h.undo();
    EXPECT_EQ(centers(h), (std::vector<double>{1, 2}));
}

TEST(AnnotationTools, ChoicesFollowTheToolbarRules) {
    AnnotationToolState s;
    // A choice returns a new state and leaves the old one as it was, so the result has to be
    // assigned.
    s = s.withPanel(ToolbarPanel::draw).chooseStrokeWidth(9);
    EXPECT_EQ(s.openPanel, ToolbarPanel::draw);  // trying widths keeps the panel
    // Both sizes follow from the width of 9: 2 × 9 + 14 = 32 and 4 × 9 + 20 = 56.
    EXPECT_EQ(s.textFontSize(), 32);
    EXPECT_EQ(s.stampSize(), 56);
    s = s.choosePen(true);
    EXPECT_EQ(s.activeTool, AnnotationTool::highlighter);
    EXPECT_EQ(s.drawTool, AnnotationTool::highlighter);
    EXPECT_EQ(s.openPanel, ToolbarPanel::none);
    s = s.withPanel(ToolbarPanel::stamp).chooseStamp(StampKind::heart);
    EXPECT_EQ(s.activeTool, AnnotationTool::stamp);
    // A stamp becomes the active tool but leaves the remembered draw tool alone.
    EXPECT_EQ(s.drawTool, AnnotationTool::highlighter);
    EXPECT_EQ(s.openPanel, ToolbarPanel::none);
    s = s.chooseShape(ShapeKind::ellipse, ShapeFill::tint);
    EXPECT_EQ(s.drawTool, AnnotationTool::shape);
    s = s.withPanel(ToolbarPanel::color).chooseColor(0xFF123456).chooseTool(std::nullopt);
    EXPECT_EQ(s.color, 0xFF123456u);
    EXPECT_EQ(s.activeTool, std::nullopt);
    // With no tool chosen a drag moves the selection instead of drawing.
    EXPECT_EQ(toolBehaviour(std::nullopt).drag, ToolDrag::moveSelection);
    EXPECT_EQ(toolBehaviour(AnnotationTool::text).cursor, Qt::IBeamCursor);
    EXPECT_EQ(toolBehaviour(AnnotationTool::eraser).tap, ToolTap::erase);
    EXPECT_EQ(toolBehaviour(AnnotationTool::pen).tap, ToolTap::nothing);
}

}  // namespace
}  // namespace pictavo
