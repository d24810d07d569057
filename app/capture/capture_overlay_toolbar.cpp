// The annotation toolbar beside the selection: built once the selection exists, then fed the
// overlay's state after every change.
#include "app/capture/capture_overlay.h"
#include "app/components/toolbar/annotation_toolbar.h"

namespace pictavo {

namespace {

// Starts an output that nobody waits for; a failure is reported, never fatal.
void startAction(Task<void> task) {
    std::move(task).detach();
}

}  // namespace

void CaptureOverlay::updateToolbar() {
    if (phase_ != Phase::annotating || !selection_) {
        return;
    }
    AnnotationToolbar::State state;
    state.selection = *selection_;
    state.screenSize = QSizeF(size());
    state.activeTool = tools_.activeTool;
    state.drawTool = tools_.drawTool;
    state.shapeKind = tools_.shapeKind;
    state.shapeFill = tools_.shapeFill;
    state.stampKind = tools_.stampKind;
    state.color = tools_.color;
    state.strokeWidth = tools_.strokeWidth;
    state.openPanel = tools_.openPanel;
    state.canUndo = history_.canUndo();
    state.canRedo = history_.canRedo();
    state.hasAnnotations = history_.hasAnnotations();
    state.uploading = uploading_;
    if (toolbar_) {
        toolbar_->setGeometry(rect());
        toolbar_->setState(state);
        return;
    }
    AnnotationToolbar::Actions actions{
        .chooseTool =
            [this](std::optional<AnnotationTool> t) { changeTools(tools_.chooseTool(t)); },
        .choosePen = [this](bool highlighter) { changeTools(tools_.choosePen(highlighter)); },
        .chooseShape = [this](ShapeKind k, ShapeFill f) { changeTools(tools_.chooseShape(k, f)); },
        .chooseStamp = [this](StampKind k) { changeTools(tools_.chooseStamp(k)); },
        .chooseColor = [this](std::uint32_t c) { changeTools(tools_.chooseColor(c)); },
        .chooseStrokeWidth = [this](double w) { changeTools(tools_.chooseStrokeWidth(w)); },
        .setPanel = [this](ToolbarPanel p) { changeTools(tools_.withPanel(p)); },
        .undo = [this] { undo(); },
        .redo = [this] { redo(); },
        .deleteAll = [this] { clearAll(); },
        .copy = [this] { startAction(copy()); },
        .save = [this] { startAction(save()); },
        .uploadLink = [this] { startAction(uploadLink()); },
        .close =
            [this] {
                if (inputs_.onClose) {
                    inputs_.onClose();
                }
            },
    };
    toolbar_ = new AnnotationToolbar(palette_, std::move(actions), state, this);
    toolbar_->setGeometry(rect());
    toolbar_->show();
    if (textField_) {
        textField_->raise();
    }
}

}  // namespace pictavo
