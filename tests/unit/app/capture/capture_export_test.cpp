/*
 * Runs the exporter's render, save, copy and upload paths and judges each action by its Outcome:
 * an optional message and a flag that tells whether the work is finished. The fixture puts fakes
 * under the clipboard and upload services, and all fakes write to one call log, so an empty log
 * shows that no action got as far as them. A test sets a fake's answer before it starts the
 * action. Expected PNG bytes come from another renderPng() call on an equal picture, so rendering
 * has to be repeatable.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/capture/capture_export.h"
#include "support/fake_facilities.h"

namespace pictavo {
namespace {

using Outcome = CaptureExport::Outcome;

// The fakes answer at once, so an action has finished when it is returned.
template <typename T>
T finished(Task<T> task) {
    // A pending task is reported but does not stop the test. Exceptions pass through, which the
    // EXPECT_THROW checks further down depend on.
    EXPECT_TRUE(task.isDone());
    return task.takeResult();
}

class CaptureExportTest : public ::testing::Test {
protected:
    // A 400 x 300 screen whose image has twice its pixels, a stamp in the selection.
    static CaptureExport::Picture picture() {
        QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
        image.fill(QColor(0x33, 0x66, 0xCC));
        return CaptureExport::Picture{
            image,
            QRectF(50, 50, 200, 100),
            QSizeF(400, 300),
            {commitAnnotation(StampAnnotation{0xFFFF1F1F, 0, StampKind::star, {100, 100}, 36})},
            true};
    }

    // The order matters: the fakes are built on the log, the services on the fakes and the
    // exporter on the services.
    testing::CallLog log;
    testing::FakeClipboard clipboard{log};
    testing::FakeHttp http{log};
    testing::FakeFileDialogs fileDialogs{log};
    testing::FakeProcess process{log};
    ClipboardService clipboardService{clipboard};
    UploadService uploadService{http, process};
    CaptureExport exporter{clipboardService, uploadService, fileDialogs};
};

TEST_F(CaptureExportTest, TheRenderedPngIsTheSelectionWithItsMarks) {
    const QImage png = QImage::fromData(CaptureExport::renderPng(picture()), "PNG");
    // The result keeps the selection's own 200 x 100; the image's factor of 2 does not turn it
    // into 400 x 200.
    EXPECT_EQ(png.size(), QSize(200, 100));
    CaptureExport::Picture nothing = picture();
    nothing.selection.reset();
    EXPECT_THROW(CaptureExport::renderPng(nothing), std::logic_error);
}

TEST_F(CaptureExportTest, SaveWritesThePngBytesWhereTheDialogSays) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("shot.png").toStdString();
    fileDialogs.answer = path;
    const Outcome outcome = finished(exporter.save(picture()));
    EXPECT_EQ(outcome, (Outcome{"Saved to " + path, true}));
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), CaptureExport::renderPng(picture()));
    // Nothing is left beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"shot.png"});
}

TEST_F(CaptureExportTest, SaveReplacesAnExistingFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("shot.png");
    {
        // The inner block closes and flushes the old file before the save starts.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older and much longer content than a tiny picture would ever need ...");
    }
    fileDialogs.answer = path.toStdString();
    EXPECT_EQ(finished(exporter.save(picture())).message, "Saved to " + path.toStdString());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), CaptureExport::renderPng(picture()));
}

TEST_F(CaptureExportTest, ACancelledSaveSaysNothingAndFinishes) {
    // An empty answer stands for a dialog closed without a path. Unlike a failed write, this still
    // counts as finished.
    fileDialogs.answer.reset();
    EXPECT_EQ(finished(exporter.save(picture())), (Outcome{std::nullopt, true}));
}

TEST_F(CaptureExportTest, AFailingWriteIsReportedOnceAndNotRethrown) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("no-such-folder/shot.png").toStdString();
    fileDialogs.answer = path;
    // finished() is not used here, so that EXPECT_NO_THROW covers takeResult() alone and a pending
    // task ends the test first.
    Task<Outcome> task = exporter.save(picture());
    ASSERT_TRUE(task.isDone());
    std::optional<Outcome> outcome;
    EXPECT_NO_THROW(outcome = task.takeResult());
    ASSERT_TRUE(outcome);
    ASSERT_TRUE(outcome->message);
    // Searching backwards from position 0 can match only at the very start, so this is a
    // starts-with check.
    EXPECT_EQ(outcome->message->rfind("Couldn't save " + path + ": ", 0), 0u) << *outcome->message;
    EXPECT_GT(outcome->message->size(), ("Couldn't save " + path + ": ").size());  // and why
    EXPECT_FALSE(outcome->finished);  // the work stays open to be saved elsewhere
    EXPECT_FALSE(QFile::exists(QString::fromStdString(path)));
}

TEST_F(CaptureExportTest, CopySaysWhetherTheClipboardTookThePicture) {
    EXPECT_EQ(finished(exporter.copy(picture())), (Outcome{"Copied to clipboard", true}));
    EXPECT_EQ(clipboard.png, CaptureExport::renderPng(picture()));
    clipboard.holdsImages = false;
    EXPECT_EQ(finished(exporter.copy(picture())),
              (Outcome{"Clipboard copy is not supported here", true}));
}

TEST_F(CaptureExportTest, ARenderFailureIsNotShownForCopyOrSaveButIsForUpload) {
    CaptureExport::Picture nothing = picture();
    nothing.selection.reset();
    // The dialog has a path ready, so the empty log at the end shows that save() renders before it
    // asks for one.
    fileDialogs.answer = "/tmp/never-written.png";
    EXPECT_THROW(finished(exporter.copy(nothing)), std::logic_error);
    EXPECT_THROW(finished(exporter.save(nothing)), std::logic_error);
    // upload() turns the same exception into a message, where copy() and save() let it out.
    EXPECT_EQ(finished(exporter.upload(nothing)),
              (Outcome{"Upload failed: nothing is selected", false}));
    EXPECT_TRUE(log.empty());  // no dialog, no clipboard, no request
}

TEST_F(CaptureExportTest, UploadPutsThePictureAndThenItsLinkOnTheClipboard) {
    // The body has spaces before the link and a line break after it; message and clipboard must
    // both hold the trimmed link.
    http.response = {200, "  https://files.example/x.png\n"};
    EXPECT_EQ(finished(exporter.upload(picture())),
              (Outcome{"Link copied: https://files.example/x.png", true}));
    EXPECT_EQ(clipboard.text, "https://files.example/x.png");
    http.response = {413, "too big"};
    // A failed upload leaves the work open to try again, copy or save.
    EXPECT_EQ(finished(exporter.upload(picture())),
              (Outcome{"Upload failed: Exception: Upload failed (413): too big", false}));
    // The 413 response is still set, but failWith takes precedence, and its text is shown without
    // the "Exception: " that the status failure carries.
    http.failWith = "Connection refused";
    EXPECT_EQ(finished(exporter.upload(picture())),
              (Outcome{"Upload failed: Connection refused", false}));
}

}  // namespace
}  // namespace pictavo
