// The annotation toolbar beside the selection: built once the selection exists, then fed the
// editor's state after every change. What it shows and does is the editor's
// (annotation_toolbar_binding); the overlay adds the selection, the uploading flag and the
// outputs.
#include "app/capture/capture_overlay.h"
#include "app/components/toolbar/annotation_toolbar.h"
#include "app/components/toolbar/annotation_toolbar_binding.h"

namespace pictavo {

void CaptureOverlay::updateToolbar() {
    if (phase_ != Phase::annotating || !selection_) {
        return;
    }
    if (recordMode()) {
        updateSetupBar();  // in place of the toolbar
        return;
    }
    AnnotationToolbar::State state = annotationToolbarState(editor_, *selection_, QSizeF(size()));
    state.monitor = inputs_.monitors.monitorFor(*selection_, QRectF(rect()));
    state.uploading = uploading_;
    if (toolbar_) {
        toolbar_->setState(state);
        return;
    }
    toolbar_ = new AnnotationToolbar(pictavoPalette(), toolbarActions_, state, this);
    toolbar_->show();
    if (textFrame_) {
        textFrame_->stackUnder(toolbar_);
    }
}

}  // namespace pictavo
