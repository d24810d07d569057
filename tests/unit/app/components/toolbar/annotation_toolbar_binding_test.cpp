// The toolbar bound to an AnnotationEditor (app/components/toolbar/annotation_toolbar_binding),
// as the capture overlay and the recording screen use it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/components/toolbar/annotation_toolbar_binding.h"

namespace pictavo {
namespace {

// The calls build a state in which the active tool and the draw tool differ: pickShape makes shape
// the draw tool, and the later pickStamp makes stamp the active one without replacing it.
TEST(AnnotationToolbarBinding, TheStateShowsTheEditor) {
    AnnotationEditor editor;
    editor.pickShape(ShapeKind::diamond, ShapeFill::tint);
    editor.setColor(0xFF2E8BFF);
    editor.setStrokeWidth(6);
    editor.pickStamp(StampKind::question);
    editor.setPanel(ToolbarPanel::color);
    // Two stamps placed and one undone leave a step in each direction, which is why canUndo,
    // canRedo and hasAnnotations are all expected to be true.
    editor.tap(QPointF(10, 10));
    editor.tap(QPointF(20, 10));
    editor.undo();

    const QRectF area(100, 100, 300, 200);
    const AnnotationToolbar::State state = annotationToolbarState(editor, area, QSizeF(800, 600));
    AnnotationToolbar::State expected;
    expected.selection = area;
    expected.screenSize = QSizeF(800, 600);
    expected.activeTool = AnnotationTool::stamp;
    expected.drawTool = AnnotationTool::shape;
    expected.shapeKind = ShapeKind::diamond;
    expected.shapeFill = ShapeFill::tint;
    expected.stampKind = StampKind::question;
    expected.color = 0xFF2E8BFF;
    expected.strokeWidth = 6;
    // The colour panel was opened above, but the taps and the undo that follow have closed it by
    // the time the state is read.
    expected.openPanel = ToolbarPanel::none;
    expected.canUndo = true;
    expected.canRedo = true;
    expected.hasAnnotations = true;
    expected.uploading = false;
    expected.liveMode = false;
    EXPECT_EQ(state, expected);
    EXPECT_TRUE(annotationToolbarState(editor, area, QSizeF(800, 600), true).liveMode);
}

TEST(AnnotationToolbarBinding, EveryActionIsAnEditorOperationAfterTheOwnersPreparation) {
    AnnotationEditor editor;
    std::vector<std::string> steps;
    QObject::connect(&editor, &AnnotationEditor::changed, [&] { steps.push_back("changed"); });
    const AnnotationToolbar::Actions actions =
        annotationToolbarActions(editor, [&] { steps.push_back("before"); });

    actions.chooseTool(AnnotationTool::eraser);
    EXPECT_EQ(editor.tool(), AnnotationTool::eraser);
    actions.choosePen(true);
    EXPECT_EQ(editor.drawTool(), AnnotationTool::highlighter);
    actions.chooseShape(ShapeKind::arrow, ShapeFill::solid);
    EXPECT_EQ(editor.shapeKind(), ShapeKind::arrow);
    actions.chooseStamp(StampKind::cross);
    EXPECT_EQ(editor.stampKind(), StampKind::cross);
    actions.setPanel(ToolbarPanel::draw);
    actions.chooseStrokeWidth(9);
    EXPECT_EQ(editor.strokeWidth(), 9);
    // A stroke width leaves the draw panel open, while the colour chosen next closes it.
    EXPECT_EQ(editor.panel(), ToolbarPanel::draw);
    actions.chooseColor(0xFF123456);
    EXPECT_EQ(editor.color(), 0xFF123456u);
    EXPECT_EQ(editor.panel(), ToolbarPanel::none);
    // Seven actions ran, and each adds "before" and then "changed": 7 x 2 = 14, with "before" at
    // the even indexes. One missing or doubled signal would shift the pattern after it.
    EXPECT_EQ(steps.size(), 14u);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i], i % 2 == 0 ? "before" : "changed") << i;
    }

    // The stamp tool is still active, so this tap places one annotation for undo, redo and
    // deleteAll to work on.
    editor.tap(QPointF(5, 5));
    actions.undo();
    EXPECT_TRUE(editor.annotations().empty());
    actions.redo();
    EXPECT_EQ(editor.annotations().size(), 1u);
    actions.deleteAll();
    EXPECT_TRUE(editor.annotations().empty());
    // The outputs are the owner's.
    EXPECT_FALSE(actions.copy);
    EXPECT_FALSE(actions.save);
    EXPECT_FALSE(actions.uploadLink);
    EXPECT_FALSE(actions.close);
}

TEST(AnnotationToolbarBinding, ActionsDoNothingOnceTheEditorIsGone) {
    auto editor = std::make_unique<AnnotationEditor>();
    const AnnotationToolbar::Actions actions = annotationToolbarActions(*editor);
    // The actions were made from a live editor and now outlast it. No expectation follows: the
    // test passes if the calls return without touching the deleted object.
    editor.reset();
    actions.chooseTool(AnnotationTool::text);
    actions.undo();
    actions.deleteAll();
}

}  // namespace
}  // namespace pictavo
