// Copy, Save and Upload link: the selection with its marks, rendered and sent on.
#include <QSaveFile>

#include "app/capture/capture_overlay.h"
#include "app/services/final_image.h"

namespace pictavo {

Task<void> CaptureOverlay::copy() {
    return finishAndClose(&CaptureOverlay::handleCopy);
}

Task<void> CaptureOverlay::save() {
    return finishAndClose(&CaptureOverlay::handleSave);
}

Task<void> CaptureOverlay::uploadLink() {
    return finishAndClose(&CaptureOverlay::handleUpload);
}

Task<void> CaptureOverlay::finishAndClose(Task<void> (CaptureOverlay::*action)()) {
    const QPointer<CaptureOverlay> self(this);
    commitPendingText();
    // A failed copy or save leaves the overlay open with the work on it.
    co_await (this->*action)();
    if (self && self->inputs_.onClose) {
        self->inputs_.onClose();
    }
}

QByteArray CaptureOverlay::renderPng() const {
    if (!selection_) {
        throw std::logic_error("nothing is selected");
    }
    return encodePng(renderFinal(inputs_.image, *selection_, QSizeF(size()), history_.annotations(),
                                 inputs_.downscale));
}

Task<void> CaptureOverlay::handleCopy() {
    const QPointer<CaptureOverlay> self(this);
    QByteArray png = renderPng();
    ClipboardService& clipboard = outputs_.clipboard;
    const bool copied = co_await clipboard.copyPng(std::move(png));
    if (self) {
        showSnack(copied ? "Copied to clipboard" : "Clipboard copy is not supported here");
    }
}

Task<void> CaptureOverlay::handleSave() {
    const QPointer<CaptureOverlay> self(this);
    const QByteArray png = renderPng();
    FileDialogFacility& dialogs = outputs_.fileDialogs;
    const std::optional<std::string> path = co_await dialogs.saveFile(outputFileName());
    if (!path) {
        co_return;
    }
    // Written beside the target and renamed over it: a full disk never leaves half a picture.
    QSaveFile file(QString::fromStdString(*path));
    if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.commit()) {
        // The overlay stays open with the work on it; the user hears why and can try elsewhere.
        const std::string reason =
            "Couldn't save " + *path + ": " + file.errorString().toStdString();
        if (self) {
            showSnack(reason);
        }
        throw std::runtime_error(reason);
    }
    if (self) {
        showSnack("Saved to " + *path);
    }
}

Task<void> CaptureOverlay::handleUpload() {
    const QPointer<CaptureOverlay> self(this);
    setUploading(true);
    ClipboardService& clipboard = outputs_.clipboard;
    UploadService& upload = outputs_.upload;
    std::string message;
    try {
        QByteArray png = renderPng();
        const std::string link = co_await upload.uploadPng(png);
        co_await clipboard.copyPng(std::move(png));
        co_await clipboard.copyText(link);
        message = "Link copied: " + link;
    } catch (const std::exception& error) {
        message = "Upload failed: " + describeUploadFailure(error);
    }
    if (self) {
        showSnack(message);
        setUploading(false);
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
