/*
 * Renders the selected part of a capture to PNG and hands it to the clipboard, a file or the
 * upload service. The three actions are coroutines that share renderPng() and answer with an
 * Outcome. They take the picture by value, so it lives in the coroutine's frame across each wait.
 */
#include "app/capture/capture_export.h"

#include <QSaveFile>
#include <stdexcept>

#include "app/services/final_image.h"

namespace pictavo {

QByteArray CaptureExport::renderPng(const Picture& picture) {
    if (!picture.selection) {
        throw std::logic_error("nothing is selected");
    }
    return encodePng(renderFinal(picture.image, *picture.selection, picture.screenSize,
                                 picture.annotations, picture.downscale));
}

Task<CaptureExport::Outcome> CaptureExport::copy(Picture picture) const {
    // Read before the first co_await, because `this` may be gone once the action resumes.
    ClipboardService& clipboard = clipboard_;
    QByteArray png = renderPng(picture);
    const bool copied = co_await clipboard.copyPng(std::move(png));
    co_return Outcome{copied ? "Copied to clipboard" : "Clipboard copy is not supported here"};
}

Task<CaptureExport::Outcome> CaptureExport::save(Picture picture) const {
    FileDialogFacility& dialogs = dialogs_;
    const QByteArray png = renderPng(picture);
    const std::optional<std::string> path = co_await dialogs.saveFile(outputFileName());
    if (!path) {
        co_return Outcome{};
    }
    if (const std::optional<std::string> reason = writeFile(*path, png)) {
        // Told once, here; the capture stays open with the work on it.
        co_return Outcome{"Couldn't save " + *path + ": " + *reason, false};
    }
    co_return Outcome{"Saved to " + *path};
}

Task<CaptureExport::Outcome> CaptureExport::upload(Picture picture) const {
    ClipboardService& clipboard = clipboard_;
    UploadService& upload = upload_;
    try {
        // Inside the try, so a missing selection also becomes an answer here.
        QByteArray png = renderPng(picture);
        const std::string link = co_await upload.uploadPng(png);
        // The link goes last, so it is the final thing written. The result of copyPng is not
        // looked at: a false from it does not keep the link from being copied.
        co_await clipboard.copyPng(std::move(png));
        co_await clipboard.copyText(link);
        co_return Outcome{"Link copied: " + link};
    } catch (const std::exception& error) {
        // The capture stays open: the user can try again, or copy or save the work instead.
        co_return Outcome{"Upload failed: " + describeUploadFailure(error), false};
    }
}

std::optional<std::string> CaptureExport::writeFile(const std::string& path,
                                                    const QByteArray& png) {
    QSaveFile file(QString::fromStdString(path));
    // The checks stop at the first failure. Until commit() succeeds the data sits in a temporary
    // file, so a short write leaves an existing file at `path` untouched.
    if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size() || !file.commit()) {
        return file.errorString().toStdString();
    }
    return std::nullopt;
}

}  // namespace pictavo
