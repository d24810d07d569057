// Copy, Save and Upload link: the overlay's part. CaptureExport renders and writes; the overlay
// shows the uploading flag and the message, then closes.
#include "app/capture/capture_overlay.h"

namespace pictavo {

CaptureExport::Picture CaptureOverlay::picture() const {
    return CaptureExport::Picture{inputs_.image, selection_, QSizeF(size()), editor_.annotations(),
                                  inputs_.downscale};
}

Task<void> CaptureOverlay::copy() {
    commitPendingText();
    return finish(export_.copy(picture()), false);
}

Task<void> CaptureOverlay::save() {
    commitPendingText();
    return finish(export_.save(picture()), false);
}

Task<void> CaptureOverlay::uploadLink() {
    commitPendingText();
    // The toolbar shows the upload under way before the picture is rendered.
    setUploading(true);
    return finish(export_.upload(picture()), true);
}

Task<void> CaptureOverlay::finish(Task<CaptureExport::Outcome> action, bool uploading) {
    const QPointer<CaptureOverlay> self(this);
    std::optional<CaptureExport::Outcome> outcome;
    try {
        outcome = co_await std::move(action);
    } catch (...) {
        // Not shown, so not caught: the overlay stays open with the work on it.
        if (self && uploading) {
            self->setUploading(false);
        }
        throw;
    }
    if (!self) {
        co_return;  // the overlay has gone: its messages go with it
    }
    if (outcome->message) {
        self->showSnack(*outcome->message);
    }
    if (uploading) {
        self->setUploading(false);
    }
    if (outcome->finished && self->inputs_.onClose) {
        self->inputs_.onClose();
    }
}

void CaptureOverlay::showSnack(const std::string& message) {
    if (outputs_.showMessage) {
        outputs_.showMessage(message);
    }
}

void CaptureOverlay::setUploading(bool uploading) {
    uploading_ = uploading;
    updateToolbar();
}

}  // namespace pictavo
