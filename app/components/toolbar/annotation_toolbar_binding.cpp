/*
 * Connects the toolbar to an annotation editor in both directions. One function copies the
 * editor's current values into a toolbar state; the other wraps editor operations as the callbacks
 * the toolbar runs. The state is a snapshot, so an operation shows in the toolbar only after the
 * owner builds a new state and passes it on.
 */
#include "app/components/toolbar/annotation_toolbar_binding.h"

#include <QPointer>

namespace pictavo {

AnnotationToolbar::State annotationToolbarState(const AnnotationEditor& editor, const QRectF& area,
                                                const QSizeF& screenSize, bool liveMode) {
    const AnnotationToolState& tools = editor.tools();
    AnnotationToolbar::State state;
    // The monitor field is not set here and stays empty, which makes the toolbar place itself
    // within the whole screen unless the owner fills it in.
    state.selection = area;
    state.screenSize = screenSize;
    state.activeTool = tools.activeTool;
    state.drawTool = tools.drawTool;
    state.shapeKind = tools.shapeKind;
    state.shapeFill = tools.shapeFill;
    state.stampKind = tools.stampKind;
    state.color = tools.color;
    state.strokeWidth = tools.strokeWidth;
    state.openPanel = tools.openPanel;
    state.canUndo = editor.canUndo();
    state.canRedo = editor.canRedo();
    state.hasAnnotations = editor.hasAnnotations();
    state.uploading = false;
    state.liveMode = liveMode;
    return state;
}

AnnotationToolbar::Actions annotationToolbarActions(AnnotationEditor& editor,
                                                    std::function<void()> beforeEach) {
    // Every action is the same two steps: the owner's preparation, then one editor operation.
    const auto on = [target = QPointer<AnnotationEditor>(&editor),
                     beforeEach = std::move(beforeEach)](auto operation) {
        // The argument pack lets one wrapper fit callbacks with no, one or two parameters:
        // chooseShape(k, f) runs beforeEach() and then pickShape(k, f). Each action holds its own
        // copy of beforeEach. A tap that triggers two actions, such as choosing a tool and then
        // opening its panel, runs the preparation twice.
        return [target, beforeEach, operation](auto... args) {
            if (beforeEach) {
                beforeEach();
            }
            // Tested after the preparation, so the operation is skipped even if beforeEach itself
            // destroyed the editor.
            if (target) {
                operation(*target, args...);
            }
        };
    };
    return AnnotationToolbar::Actions{
        .chooseTool =
            on([](AnnotationEditor& e, std::optional<AnnotationTool> t) { e.setTool(t); }),
        .choosePen = on([](AnnotationEditor& e, bool highlighter) { e.pickPen(highlighter); }),
        .chooseShape = on([](AnnotationEditor& e, ShapeKind k, ShapeFill f) { e.pickShape(k, f); }),
        .chooseStamp = on([](AnnotationEditor& e, StampKind k) { e.pickStamp(k); }),
        .chooseColor = on([](AnnotationEditor& e, std::uint32_t c) { e.setColor(c); }),
        .chooseStrokeWidth = on([](AnnotationEditor& e, double w) { e.setStrokeWidth(w); }),
        .setPanel = on([](AnnotationEditor& e, ToolbarPanel p) { e.setPanel(p); }),
        .undo = on([](AnnotationEditor& e) { e.undo(); }),
        .redo = on([](AnnotationEditor& e) { e.redo(); }),
        .deleteAll = on([](AnnotationEditor& e) { e.clearAll(); }),
        .copy = {},
        .save = {},
        .uploadLink = {},
        .close = {},
    };
}

}  // namespace pictavo
