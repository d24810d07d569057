#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <optional>
#include <string>

#include "app/annotation/annotation.h"
#include "app/services/clipboard_service.h"
#include "app/services/upload_service.h"
#include "core/async/task.h"
#include "core/platform/file_dialog_facility.h"

namespace pictavo {

// Copy, Save and Upload link of a screenshot: renders the selection with its marks to PNG and
// copies, saves or uploads it. It shows nothing itself: each action answers what the user is to
// be told and whether the capture is done, and the widget says it and closes.
//
// Every failure the user is told about ends in an answer, not in an exception as well (a save
// that cannot be written, every upload failure), and leaves the capture open. What is not shown is
// not caught: an error while rendering, or while writing the clipboard for Copy, fails the action,
// and the capture stays open with its marks.
//
// An action keeps the services it uses in its own frame, so it may outlive the CaptureExport
// that started it (the overlay closed while the save dialog was open).
class CaptureExport {
public:
    // What is rendered: a snapshot of the capture (the image is shared, the marks too).
    struct Picture {
        QImage image;                     // the frozen screen in physical pixels
        std::optional<QRectF> selection;  // logical screen coordinates
        QSizeF screenSize;                // logical size of the screen the image covers
        AnnotationList annotations;       // committed marks, in screen coordinates
        bool downscale = false;           // logical pixels instead of physical ones
    };

    // The end of an action.
    struct Outcome {
        std::optional<std::string> message;  // what the user is told; none: nothing
        bool finished = true;                // the capture is done and closes
        friend bool operator==(const Outcome&, const Outcome&) = default;
    };

    CaptureExport(ClipboardService& clipboard, UploadService& upload, FileDialogFacility& dialogs)
        : clipboard_(clipboard), upload_(upload), dialogs_(dialogs) {}

    // The PNG the actions hand out. Throws std::logic_error when nothing is selected.
    static QByteArray renderPng(const Picture& picture);

    // Puts the PNG on the clipboard: "Copied to clipboard", or "Clipboard copy is not supported
    // here" where the clipboard cannot hold images.
    Task<Outcome> copy(Picture picture) const;
    // Asks where to save and writes the PNG there: "Saved to <path>"; nothing when the dialog is
    // cancelled. A file that cannot be written says so ("Couldn't save <path>: <reason>") and
    // leaves the capture open so the work can be saved elsewhere. The file is written beside the
    // target and renamed over it: a full disk never leaves half a picture.
    Task<Outcome> save(Picture picture) const;
    // Uploads the PNG, puts it and then its link on the clipboard: "Link copied: <link>", or
    // "Upload failed: " and why (also for a failure to render), leaving the capture open so the
    // work can be uploaded again, copied or saved.
    Task<Outcome> upload(Picture picture) const;

    // Writes `png` to `path`, creating or replacing the file; the reason it could not, if not.
    static std::optional<std::string> writeFile(const std::string& path, const QByteArray& png);

private:
    ClipboardService& clipboard_;
    UploadService& upload_;
    FileDialogFacility& dialogs_;
};

}  // namespace pictavo
