// Copy, Save and Upload link: the selection with its marks, rendered and sent on.
#include <QSaveFile>

#include "app/screens/vantle_capture_screen.h"
#include "app/services/final_image.h"

namespace pictavo {

Task<void> VantleCaptureScreen::copy() {
    return finishAndClose(&VantleCaptureScreen::handleCopy);
}

Task<void> VantleCaptureScreen::save() {
    return finishAndClose(&VantleCaptureScreen::handleSave);
}

Task<void> VantleCaptureScreen::uploadLink() {
    return finishAndClose(&VantleCaptureScreen::handleUpload);
}

Task<void> VantleCaptureScreen::finishAndClose(Task<void> (VantleCaptureScreen::*action)()) {
    const QPointer<VantleCaptureScreen> self(this);
    commitPendingText();
    // A failed copy or save leaves the overlay open with the work on it.
    co_await (this->*action)();
    if (self && self->inputs_.onClose) {
        self->inputs_.onClose();
    }
}

QByteArray VantleCaptureScreen::renderPng() const {
    if (!selection_) {
        throw std::logic_error("nothing is selected");
    }
    return encodePng(renderFinal(inputs_.image, *selection_, QSizeF(size()), history_.annotations(),
                                 inputs_.downscale));
}

Task<void> VantleCaptureScreen::handleCopy() {
    const QPointer<VantleCaptureScreen> self(this);
    QByteArray png = renderPng();
    ClipboardService& clipboard = outputs_.clipboard;
    const bool copied = co_await clipboard.copyPng(std::move(png));
    if (self) {
        showSnack(copied ? "Copied to clipboard" : "Clipboard copy is not supported here");
    }
}

Task<void> VantleCaptureScreen::handleSave() {
    const QPointer<VantleCaptureScreen> self(this);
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

Task<void> VantleCaptureScreen::handleUpload() {
    const QPointer<VantleCaptureScreen> self(this);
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

void VantleCaptureScreen::showSnack(const std::string& message) {
    if (outputs_.showMessage) {
        outputs_.showMessage(message);
    }
}

void VantleCaptureScreen::setUploading(bool uploading) {
    uploading_ = uploading;
    updateToolbar();
}

}  // namespace pictavo
