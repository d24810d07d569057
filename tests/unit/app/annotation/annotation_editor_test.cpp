/*
 * Drives an AnnotationEditor as a toolbar and a pointer would and checks its marks, undo steps,
 * tool state and changed signal. A drag runs through dragStart, dragUpdate and dragEnd in that
 * order: with a pen or shape it builds a draft that joins the list at the end, while the eraser
 * changes the list during the drag. Listener records the signals; penLine and stampAt add marks
 * the way a user does. Both helpers also pick a tool, so a test that needs another one sets it
 * after them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/annotation/annotation_editor.h"

namespace pictavo {
namespace {

// Counts what the listeners are told, and what the editor looked like each time.
struct Listener {
    // The lambda keeps this, and no context object ties the connection to the listener. A Listener
    // must therefore not be moved or copied, and must live for as long as the editor can still
    // change. The tests declare it after the editor and let both go together.
    explicit Listener(AnnotationEditor& editor) {
        QObject::connect(&editor, &AnnotationEditor::changed, [this, &editor] {
            ++told;
            sizes.push_back(editor.annotations().size());
        });
    }
    int told = 0;
    std::vector<std::size_t> sizes;
};

// A pen line from (10, y) to (100, y).
void penLine(AnnotationEditor& e, double y) {
    // Four calls on the editor follow, but they make one mark and one undo step, because the draft
    // is committed by dragEnd alone.
    e.pickPen(false);
    e.dragStart(QPointF(10, y));
    e.dragUpdate(QPointF(50, y));
    e.dragUpdate(QPointF(100, y));
    e.dragEnd();
}

// Two signals reach a listener here, one for the pick and one for the tap.
void stampAt(AnnotationEditor& e, QPointF at) {
    e.pickStamp(StampKind::star);
    e.tap(at);
}

// The active tool and the draw tool are separate: nothing is active at first, yet the pen is
// already remembered as the draw tool.
TEST(AnnotationEditor, StartsEmptyWithThePenAsDrawToolAndNoTool) {
    AnnotationEditor e;
    EXPECT_TRUE(e.isEmpty());
    EXPECT_FALSE(e.canUndo());
    EXPECT_FALSE(e.canRedo());
    EXPECT_EQ(e.tool(), std::nullopt);
    EXPECT_EQ(e.drawTool(), AnnotationTool::pen);
    EXPECT_EQ(e.shapeKind(), ShapeKind::rectangle);
    EXPECT_EQ(e.shapeFill(), ShapeFill::none);
    EXPECT_EQ(e.stampKind(), StampKind::check);
    EXPECT_EQ(e.panel(), ToolbarPanel::none);
    EXPECT_EQ(e.color(), 0xFFFF1F1Fu);
    EXPECT_EQ(e.strokeWidth(), 4);
    EXPECT_FALSE(e.erasing());
}

TEST(AnnotationEditor, UndoAfterThreeStrokesRestoresTheStateBeforeTheThirdAndRedoBringsItBack) {
    AnnotationEditor e;
    penLine(e, 10);
    penLine(e, 20);
    // The copied list holds references to the marks, so comparing it later also shows that undo
    // gives back the very same objects.
    const AnnotationList beforeThird = e.annotations();
    penLine(e, 30);
    const AnnotationList afterThird = e.annotations();
    ASSERT_EQ(afterThird.size(), 3u);

    e.undo();
    EXPECT_EQ(e.annotations(), beforeThird);  // the same marks, not copies
    EXPECT_TRUE(e.canRedo());
    e.redo();
    EXPECT_EQ(e.annotations(), afterThird);
    EXPECT_FALSE(e.canRedo());

    e.undo();
    penLine(e, 40);  // a new stroke after an undo
    EXPECT_FALSE(e.canRedo());
    // The stroke at 40 takes the place of the undone one at 30, so the size is 3 again and not 4.
    ASSERT_EQ(e.annotations().size(), 3u);
    EXPECT_EQ(e.annotations()[1], beforeThird[1]);
    EXPECT_EQ(std::get<FreehandAnnotation>(*e.annotations()[2]).points.front(), QPointF(10, 40));
}

TEST(AnnotationEditor, ClearAllIsOneUndoStepAndNothingAtAllOnAnEmptyList) {
    struct Case {
        std::string name;
        int marks;
        int told;
        bool canUndo;
    };
    const Case cases[] = {
        {"empty", 0, 0, false},
        {"two marks", 2, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnnotationEditor e;
        for (int i = 0; i < c.marks; ++i) {
            // The stamps land at x = 50 and x = 150, clear of each other.
            stampAt(e, QPointF(50 + 100 * i, 50));
        }
        const AnnotationList before = e.annotations();
        // Read before clearAll, since the stamps have left undo steps of their own by now.
        const bool couldUndo = e.canUndo();
        Listener listener(e);
        e.clearAll();
        EXPECT_EQ(listener.told, c.told);
        EXPECT_TRUE(e.annotations().empty());
        EXPECT_EQ(e.canUndo(), c.canUndo);
        // With the empty list neither flag is set and there is nothing to undo. With two marks a
        // single undo must bring both back, which shows that clearing took one step.
        if (couldUndo || c.canUndo) {
            e.undo();
            EXPECT_EQ(e.annotations(), before);
        }
    }
}

TEST(AnnotationEditor, ErasingWhereTwoMarksOverlapRemovesOnlyTheLater) {
    AnnotationEditor e;
    // The fill matters: an unfilled rectangle is hit near its outline only, so a point at its
    // centre would touch the stamp alone and the overlap would not be tested.
    e.pickShape(ShapeKind::rectangle, ShapeFill::solid);
    e.dragStart(QPointF(0, 0));
    e.dragUpdate(QPointF(100, 100));
    e.dragEnd();
    stampAt(e, QPointF(50, 50));
    // Index 0 is the rectangle, drawn first and so lying beneath the stamp.
    const AnnotationRef earlier = e.annotations()[0];
    e.eraseAt(QPointF(50, 50));
    ASSERT_EQ(e.annotations().size(), 1u);
    EXPECT_EQ(e.annotations()[0], earlier);
}

// The expected sizes follow 4 × width + 20: a width of 2 gives 28, 4 gives 36, 6 gives 44 and 9
// gives 56. The rows without a size cover the other tools and no tool, where a tap leaves both the
// list and the undo steps alone.
TEST(AnnotationEditor, ATapAddsAStampSizedByTheWidthAndNothingWithAnyOtherTool) {
    struct Case {
        std::string name;
        std::function<void(AnnotationEditor&)> choose;
        double width;
        std::optional<double> stampSize;  // none: nothing is added
    };
    const Case cases[] = {
        {"no tool", [](AnnotationEditor& e) { e.setTool(std::nullopt); }, 4, std::nullopt},
        {"pen", [](AnnotationEditor& e) { e.pickPen(false); }, 4, std::nullopt},
        {"highlighter", [](AnnotationEditor& e) { e.pickPen(true); }, 4, std::nullopt},
        {"shape", [](AnnotationEditor& e) { e.pickShape(ShapeKind::arrow, ShapeFill::none); }, 4,
         std::nullopt},
        {"text", [](AnnotationEditor& e) { e.setTool(AnnotationTool::text); }, 4, std::nullopt},
        {"eraser", [](AnnotationEditor& e) { e.setTool(AnnotationTool::eraser); }, 4, std::nullopt},
        {"stamp at 2", [](AnnotationEditor& e) { e.pickStamp(StampKind::heart); }, 2, 28},
        {"stamp at 4", [](AnnotationEditor& e) { e.pickStamp(StampKind::heart); }, 4, 36},
        {"stamp at 6", [](AnnotationEditor& e) { e.pickStamp(StampKind::heart); }, 6, 44},
        {"stamp at 9", [](AnnotationEditor& e) { e.pickStamp(StampKind::heart); }, 9, 56},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnnotationEditor e;
        e.setColor(0xFF2E8BFF);
        e.setStrokeWidth(c.width);
        // The colour and width are set before the tool is picked, so this also shows that picking
        // a tool keeps them.
        c.choose(e);
        e.tap(QPointF(30, 40));
        if (!c.stampSize) {
            EXPECT_TRUE(e.annotations().empty());
            EXPECT_FALSE(e.canUndo());
            continue;
        }
        ASSERT_EQ(e.annotations().size(), 1u);
        const auto& stamp = std::get<StampAnnotation>(*e.annotations()[0]);
        EXPECT_EQ(stamp.size, *c.stampSize);
        EXPECT_EQ(stamp.center, QPointF(30, 40));
        EXPECT_EQ(stamp.kind, StampKind::heart);
        EXPECT_EQ(stamp.color, 0xFF2E8BFFu);
        // A stamp carries its scale in size; the width chosen in the toolbar is used up in working
        // that out and is stored as 0.
        EXPECT_EQ(stamp.strokeWidth, 0);
    }
}

// The expected font sizes follow 2 × width + 14: a width of 2 gives 18, 4 gives 22, 6 gives 26 and
// 9 gives 32. As with stamps, the mark itself stores a stroke width of 0.
TEST(AnnotationEditor, TextIsSizedByTheWidthInTheCurrentColour) {
    struct Case {
        double width;
        double fontSize;
    };
    for (const Case c : {Case{2, 18}, Case{4, 22}, Case{6, 26}, Case{9, 32}}) {
        SCOPED_TRACE(c.width);
        AnnotationEditor e;
        e.setColor(0xFF22AA44);
        e.setStrokeWidth(c.width);
        e.addText(QPointF(5, 6), QStringLiteral("note"));
        ASSERT_EQ(e.annotations().size(), 1u);
        const auto& text = std::get<TextAnnotation>(*e.annotations()[0]);
        EXPECT_EQ(text.fontSize, c.fontSize);
        EXPECT_EQ(text.position, QPointF(5, 6));
        EXPECT_EQ(text.text, QStringLiteral("note"));
        EXPECT_EQ(text.color, 0xFF22AA44u);
        EXPECT_EQ(text.strokeWidth, 0);
    }
}

// A row brings the editor into a state with setUp, then counts the signals of one operation. A
// call that changes nothing must stay silent, and one call may signal twice, as when a drag with
// the eraser starts on a mark.
TEST(AnnotationEditor, ListenersAreToldAfterEveryChangeAndOnlyThen) {
    using Step = std::function<void(AnnotationEditor&)>;
    struct Case {
        std::string name;
        Step setUp;
        Step operation;
        int told;
    };
    const Step nothing = [](AnnotationEditor&) {};
    const Step oneStamp = [](AnnotationEditor& e) { stampAt(e, QPointF(50, 50)); };
    // The drag is left open on purpose, so that the operation under test finds a draft to extend
    // or to end.
    const Step penDraft = [](AnnotationEditor& e) {
        e.pickPen(false);
        e.dragStart(QPointF(10, 10));
    };
    // The eraser is chosen last, because stampAt leaves the stamp tool active.
    const Step eraserOverAStamp = [](AnnotationEditor& e) {
        stampAt(e, QPointF(50, 50));
        e.setTool(AnnotationTool::eraser);
    };
    const Case cases[] = {
        {"setTool", nothing, [](AnnotationEditor& e) { e.setTool(AnnotationTool::text); }, 1},
        {"pickPen", nothing, [](AnnotationEditor& e) { e.pickPen(true); }, 1},
        {"pickShape", nothing,
         [](AnnotationEditor& e) { e.pickShape(ShapeKind::ellipse, ShapeFill::tint); }, 1},
        {"pickStamp", nothing, [](AnnotationEditor& e) { e.pickStamp(StampKind::cross); }, 1},
        {"setColor", nothing, [](AnnotationEditor& e) { e.setColor(0xFF000000); }, 1},
        {"setStrokeWidth", nothing, [](AnnotationEditor& e) { e.setStrokeWidth(9); }, 1},
        {"setPanel", nothing, [](AnnotationEditor& e) { e.setPanel(ToolbarPanel::color); }, 1},
        {"closePanel with a panel open",
         [](AnnotationEditor& e) { e.setPanel(ToolbarPanel::draw); },
         [](AnnotationEditor& e) { e.closePanel(); }, 1},
        {"closePanel with no panel open", nothing, [](AnnotationEditor& e) { e.closePanel(); }, 0},
        {"eraseAt on a hit", oneStamp, [](AnnotationEditor& e) { e.eraseAt(QPointF(50, 50)); }, 1},
        {"eraseAt with no hit", oneStamp, [](AnnotationEditor& e) { e.eraseAt(QPointF(300, 300)); },
         0},
        {"dragStart with the pen", [](AnnotationEditor& e) { e.pickPen(false); },
         [](AnnotationEditor& e) { e.dragStart(QPointF(1, 1)); }, 1},
        {"dragStart with the text tool",
         [](AnnotationEditor& e) { e.setTool(AnnotationTool::text); },
         [](AnnotationEditor& e) { e.dragStart(QPointF(1, 1)); }, 1},
        // The removal is told, then the start of the drag.
        {"dragStart with the eraser on a hit", eraserOverAStamp,
         [](AnnotationEditor& e) { e.dragStart(QPointF(50, 50)); }, 2},
        {"dragUpdate of a draft", penDraft,
         [](AnnotationEditor& e) { e.dragUpdate(QPointF(20, 20)); }, 1},
        {"dragUpdate without a draft", nothing,
         [](AnnotationEditor& e) { e.dragUpdate(QPointF(20, 20)); }, 0},
        {"dragUpdate of an eraser drag with no hit",
         [eraserOverAStamp](AnnotationEditor& e) {
             // The drag starts far from the stamp at (50, 50), so the stamp is still there and the
             // update is a true miss.
             eraserOverAStamp(e);
             e.dragStart(QPointF(300, 300));
         },
         [](AnnotationEditor& e) { e.dragUpdate(QPointF(310, 300)); }, 0},
        {"dragEnd with a draft", penDraft, [](AnnotationEditor& e) { e.dragEnd(); }, 1},
        {"dragEnd without a draft", nothing, [](AnnotationEditor& e) { e.dragEnd(); }, 0},
        {"tap with the pen", [](AnnotationEditor& e) { e.pickPen(false); },
         [](AnnotationEditor& e) { e.tap(QPointF(1, 1)); }, 1},
        {"tap with the stamp", [](AnnotationEditor& e) { e.pickStamp(StampKind::check); },
         [](AnnotationEditor& e) { e.tap(QPointF(1, 1)); }, 1},
        {"tap with the eraser on a hit", eraserOverAStamp,
         [](AnnotationEditor& e) { e.tap(QPointF(50, 50)); }, 1},
        {"tap with the eraser on a miss", eraserOverAStamp,
         [](AnnotationEditor& e) { e.tap(QPointF(300, 300)); }, 0},
        // Nothing was erased, but the panel closed.
        {"tap with the eraser on a miss with a panel open",
         [eraserOverAStamp](AnnotationEditor& e) {
             // The panel is opened last, since choosing the eraser would close it again.
             eraserOverAStamp(e);
             e.setPanel(ToolbarPanel::color);
         },
         [](AnnotationEditor& e) { e.tap(QPointF(300, 300)); }, 1},
        {"addText", nothing, [](AnnotationEditor& e) { e.addText(QPointF(1, 1), "a"); }, 1},
        {"undo", oneStamp, [](AnnotationEditor& e) { e.undo(); }, 1},
        {"undo with nothing to undo", nothing, [](AnnotationEditor& e) { e.undo(); }, 0},
        {"redo",
         [](AnnotationEditor& e) {
             // Undoing the stamp leaves one step for redo to bring back.
             stampAt(e, QPointF(50, 50));
             e.undo();
         },
         [](AnnotationEditor& e) { e.redo(); }, 1},
        {"redo with nothing to redo", oneStamp, [](AnnotationEditor& e) { e.redo(); }, 0},
        {"clearAll", oneStamp, [](AnnotationEditor& e) { e.clearAll(); }, 1},
        {"clearAll on an empty list", nothing, [](AnnotationEditor& e) { e.clearAll(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnnotationEditor e;
        c.setUp(e);
        // Connected after setUp, so the signals of the preparation are not counted.
        Listener listener(e);
        c.operation(e);
        EXPECT_EQ(listener.told, c.told);
    }
}

// The listener notes the list size inside the signal, so a signal sent before the change would
// record the old size. The two stamps give 0, 1, 1, 2, where the picks repeat the size before
// them, and the undo gives the last 1.
TEST(AnnotationEditor, ListenersSeeTheEditorAfterTheChange) {
    AnnotationEditor e;
    Listener listener(e);
    stampAt(e, QPointF(50, 50));
    stampAt(e, QPointF(150, 50));
    e.undo();
    // pickStamp, tap, pickStamp, tap, undo
    EXPECT_EQ(listener.sizes, (std::vector<std::size_t>{0, 1, 1, 2, 1}));
}

TEST(AnnotationEditor, TheToolbarChoicesCloseThePanelButAWidthIsTriedWithItOpen) {
    AnnotationEditor e;
    // Picks a draw tool with settings unlike the defaults, so the checks after pickStamp can tell
    // kept values from reset ones.
    e.pickShape(ShapeKind::ellipse, ShapeFill::tint);
    e.setPanel(ToolbarPanel::stamp);
    e.pickStamp(StampKind::heart);
    EXPECT_EQ(e.tool(), AnnotationTool::stamp);
    EXPECT_EQ(e.stampKind(), StampKind::heart);
    EXPECT_EQ(e.drawTool(), AnnotationTool::shape);  // a stamp is not a draw tool
    EXPECT_EQ(e.shapeKind(), ShapeKind::ellipse);
    EXPECT_EQ(e.shapeFill(), ShapeFill::tint);
    EXPECT_EQ(e.panel(), ToolbarPanel::none);

    e.setPanel(ToolbarPanel::draw);
    // Setting a width leaves the panel open, while the pen picked next closes it.
    e.setStrokeWidth(9);
    EXPECT_EQ(e.strokeWidth(), 9);
    EXPECT_EQ(e.panel(), ToolbarPanel::draw);
    e.pickPen(true);
    EXPECT_EQ(e.tool(), AnnotationTool::highlighter);
    EXPECT_EQ(e.drawTool(), AnnotationTool::highlighter);
    EXPECT_EQ(e.panel(), ToolbarPanel::none);

    // Calls that must close an open panel. They run in turn on the same editor, so dragStart and
    // tap work with the tool left by the entries before them.
    const std::function<void(AnnotationEditor&)> closing[] = {
        [](AnnotationEditor& x) { x.setTool(AnnotationTool::eraser); },
        [](AnnotationEditor& x) { x.pickPen(false); },
        [](AnnotationEditor& x) { x.pickShape(ShapeKind::line, ShapeFill::none); },
        [](AnnotationEditor& x) { x.pickStamp(StampKind::check); },
        [](AnnotationEditor& x) { x.setColor(0xFF123456); },
        [](AnnotationEditor& x) { x.closePanel(); },
        [](AnnotationEditor& x) { x.dragStart(QPointF(1, 1)); },
        [](AnnotationEditor& x) { x.tap(QPointF(1, 1)); },
    };
    for (const auto& choose : closing) {
        // Opened anew for each entry; otherwise the panel would already be closed and the check
        // would prove nothing.
        e.setPanel(ToolbarPanel::color);
        choose(e);
        EXPECT_EQ(e.panel(), ToolbarPanel::none);
    }
}

// A draft lives apart from the list until dragEnd commits it. A freehand draft gathers the points
// of the drag, while a shape keeps its start and moves its end.
TEST(AnnotationEditor, ADragDraftsALineOrShapeInPlaceAndCommitsItAtTheEnd) {
    AnnotationEditor e;
    e.setColor(0xFF2E8BFF);
    e.setStrokeWidth(6);
    e.pickPen(true);
    e.dragStart(QPointF(1, 2));
    e.dragUpdate(QPointF(3, 4));
    // An open draft counts as content for isEmpty although the committed list still has nothing in
    // it.
    EXPECT_FALSE(e.isEmpty());
    EXPECT_TRUE(e.annotations().empty());
    ASSERT_TRUE(e.draft());
    const auto& stroke = std::get<FreehandAnnotation>(*e.draft());
    EXPECT_EQ(stroke.points, (std::vector<QPointF>{{1, 2}, {3, 4}}));
    EXPECT_TRUE(stroke.highlighter);
    EXPECT_EQ(stroke.color, 0xFF2E8BFFu);
    EXPECT_EQ(stroke.strokeWidth, 6);
    e.dragEnd();
    EXPECT_FALSE(e.draft());
    ASSERT_EQ(e.annotations().size(), 1u);

    e.pickShape(ShapeKind::arrow, ShapeFill::none);
    e.dragStart(QPointF(10, 10));
    // This end point is replaced by the next update, so the arrow runs from (10, 10) to (40, 50)
    // and (20, 30) leaves no trace.
    e.dragUpdate(QPointF(20, 30));
    e.dragUpdate(QPointF(40, 50));
    e.dragEnd();
    const auto& arrow = std::get<ShapeAnnotation>(*e.annotations().back());
    EXPECT_EQ(arrow.start, QPointF(10, 10));
    EXPECT_EQ(arrow.end, QPointF(40, 50));
    EXPECT_EQ(arrow.kind, ShapeKind::arrow);

    // A drag with the text or stamp tool, or with no tool, draws nothing.
    for (const auto tool :
         {std::optional(AnnotationTool::text), std::optional(AnnotationTool::stamp),
          std::optional<AnnotationTool>()}) {
        e.setTool(tool);
        e.dragStart(QPointF(10, 10));
        e.dragUpdate(QPointF(40, 50));
        EXPECT_FALSE(e.draft());
        e.dragEnd();
    }
    // The stroke and the arrow from above are still the only marks: the three drags in the loop
    // added none.
    EXPECT_EQ(e.annotations().size(), 2u);
}

// Stamps drawn at a width of 4 are 36 px across, so the three around x = 101 all lie under the
// eraser there, and the one at 500 is far out of reach. A move takes the topmost mark it touches,
// however many overlap.
TEST(AnnotationEditor, AnEraserDragRemovesOneMarkPerMoveThatTouchesOneEachItsOwnStep) {
    AnnotationEditor e;
    stampAt(e, QPointF(100, 50));
    stampAt(e, QPointF(101, 50));
    stampAt(e, QPointF(102, 50));
    stampAt(e, QPointF(500, 50));
    const AnnotationList all = e.annotations();
    e.setTool(AnnotationTool::eraser);

    // An eraser position and the count expected right after it, so that a wrong step shows up
    // where it happens.
    struct Move {
        QPointF at;
        std::size_t left;  // marks left after the move
    };
    // The start of the drag erases too: the stamp at 102 goes first, which leaves 3.
    e.dragStart(QPointF(101, 50));
    EXPECT_TRUE(e.erasing());
    EXPECT_EQ(e.annotations().size(), 3u);
    // The first move takes the stamp at 101, the second misses, the third takes the one at 100,
    // and the fourth finds nothing more at that place, so the counts are 2, 2, 1, 1.
    for (const Move m :
         {Move{{101, 50}, 2}, Move{{300, 300}, 2}, Move{{101, 50}, 1}, Move{{101, 50}, 1}}) {
        e.dragUpdate(m.at);
        EXPECT_EQ(e.annotations().size(), m.left);
    }
    e.dragEnd();
    EXPECT_FALSE(e.erasing());
    EXPECT_EQ(e.annotations(), AnnotationList{all[3]});
    // Three steps, undone in reverse order: the bottom mark, erased last, comes back first.
    e.undo();
    EXPECT_EQ(e.annotations(), (AnnotationList{all[0], all[3]}));
    e.undo();
    EXPECT_EQ(e.annotations(), (AnnotationList{all[0], all[1], all[3]}));
    e.undo();
    EXPECT_EQ(e.annotations(), all);
    e.undo();
    EXPECT_EQ(e.annotations().size(), 3u);  // the stamps' own steps remain
}

// The revision stays put while colours, tools and drafts change, and grows when the committed list
// does. An undo raises it further instead of going back to an earlier number, so an equal revision
// means the list has not changed.
TEST(AnnotationEditor, TheRevisionMovesWithTheCommittedListOnly) {
    AnnotationEditor e;
    const auto r0 = e.revision();
    e.setColor(0xFF000000);
    e.pickPen(false);
    e.dragStart(QPointF(1, 1));
    e.dragUpdate(QPointF(5, 5));
    EXPECT_EQ(e.revision(), r0);
    e.dragEnd();
    EXPECT_GT(e.revision(), r0);
    const auto r1 = e.revision();
    e.undo();
    EXPECT_GT(e.revision(), r1);
    const auto r2 = e.revision();
    e.undo();  // nothing to undo
    EXPECT_EQ(e.revision(), r2);
}

}  // namespace
}  // namespace pictavo
