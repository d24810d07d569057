/*
 * Drives a CaptureOverlay with synthetic pointer and key events over a two-coloured picture, then
 * reads back its phase, selection, annotations, grabbed pixels and output. The fixture opens an
 * 800 x 600 overlay whose services talk to fakes, and its callbacks merely collect messages and
 * count closes, so one overlay can be driven on after it asked to close. A case typically drags
 * out a selection first, since tools, marks and outputs work on it, then picks a tool through
 * toolbarActions() and strokes or clicks. Text fields and output tasks need the event loop to run
 * before their results are checked.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "app/capture/capture_overlay.h"
#include "app/theme/fonts.h"
#include "support/fake_facilities.h"
#include "unit/app/look_test_support.h"

#include "unit/app/capture/overlay_pointer.h"

namespace pictavo {
namespace {

using look_test::colorDistance;
using look_test::grabImage;

// Both colours are opaque, so dimmed() can blend the colour channels and leave alpha out.
constexpr QRgb kLeftColor = 0xFF3366CC;
constexpr QRgb kRightColor = 0xFF22AA44;

// A frozen "screen": blue on the left half, green on the right, a white block at (500, 100).
QImage frozenScreen() {
    QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.fillRect(0, 0, 400, 600, QColor::fromRgba(kLeftColor));
    p.fillRect(400, 0, 400, 600, QColor::fromRgba(kRightColor));
    p.fillRect(500, 100, 50, 50, Qt::white);
    return image;
}

// The colour a screen pixel takes under the dimming layer: the weights 115 and 140 add up to 255,
// so this is 0x04141A laid over the base at alpha 140. For kLeftColor the red channel is (51 * 115
// + 4 * 140) / 255 = 25, and the whole result is (25, 56, 106). The division truncates, which is
// one reason the checks allow a small colour distance instead of asking for equality.
QColor dimmed(QRgb color) {
    const QColor c = QColor::fromRgba(color);
    const auto mix = [](int base, int dim) { return (base * 115 + dim * 140) / 255; };
    return QColor(mix(c.red(), 0x04), mix(c.green(), 0x14), mix(c.blue(), 0x1A));
}

// Members are built from top to bottom and destroyed in reverse, so their order matters: the log
// comes before the fakes built on it, the fakes before the services that wrap them, and the
// overlay last, so that it goes before everything it was given.
class CaptureOverlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        loadAppFonts();
        open();
    }

    // A fresh overlay over the frozen screen, nothing selected yet.
    void open() {
        // The new overlay is built before the assignment destroys the old one. Messages, the close
        // count and the fakes' state carry over, so a case that calls open() again must not expect
        // them to start empty.
        screen = std::make_unique<CaptureOverlay>(
            PictavoPalette(PictavoPalette::kDark),
            CaptureOverlay::Inputs{
                .image = frozenScreen(), .downscale = true, .onClose = [this] { ++closes; }},
            CaptureOverlay::Outputs{clipboardService, uploadService, fileDialogs,
                                    [this](const std::string& m) { messages.push_back(m); }});
        screen->resize(800, 600);
        screen->show();
        // Qt gives a widget keyboard focus only while its window is the active one, and the text
        // cases depend on focus moving into the field and out of it.
        QApplication::setActiveWindow(screen.get());
    }

    void drag(QPoint from, QPoint to) { app_test::dragOn(*screen, from, to); }
    // A drag inside the selection, which starts where the button went down.
    void stroke(QPoint from, QPoint to) { app_test::dragOn(*screen, from, to); }
    void click(QPoint at) { QTest::mouseClick(screen.get(), Qt::LeftButton, {}, at); }
    // Gives the 300 x 200 rectangle at (100, 100). It ends at x = 400, where the green half
    // begins, so an unmarked pixel inside it is plain kLeftColor.
    void select() { drag({100, 100}, {400, 300}); }
    // Keeps the event loop running for 20 ms, in which a text field can appear after a click or be
    // committed after losing focus.
    void runFrame() { QTest::qWait(20); }
    // Runs the output and lets its steps finish.
    void run(Task<void> task) {
        // Detaching gives up the task's result, so a case that has to look at the result must hold
        // the task itself, as the failed save does.
        std::move(task).detach();
        QTest::qWait(20);
    }

    testing::CallLog log;
    testing::FakeClipboard clipboard{log};
    testing::FakeHttp http{log};
    testing::FakeFileDialogs fileDialogs{log};
    testing::FakeProcess process{log};
    ClipboardService clipboardService{clipboard};
    UploadService uploadService{http, process};
    std::vector<std::string> messages;
    int closes = 0;
    std::unique_ptr<CaptureOverlay> screen;
};

TEST_F(CaptureOverlayTest, BeforeTheDragAllIsDimmedAndTheHintShows) {
    const QImage shown = grabImage(*screen);
    EXPECT_LE(colorDistance(shown.pixelColor(50, 500), dimmed(kLeftColor)), 3);
    EXPECT_LE(colorDistance(shown.pixelColor(700, 500), dimmed(kRightColor)), 3);
    // The hint pill sits 24 px from the top, centred, in the surface colour.
    EXPECT_LE(
        colorDistance(shown.pixelColor(400, 28), QColor::fromRgba(PictavoPalette::kDark.surface)),
        12);
    // Above the pill's top at y = 24 the screen is still dimmed. Green is expected because x = 400
    // is the first column of the right half.
    EXPECT_LE(colorDistance(shown.pixelColor(400, 12), dimmed(kRightColor)), 3);
}

TEST_F(CaptureOverlayTest, ADragSelectsFromWhereTheButtonWentDownAndShowsTheImageUndimmed) {
    select();
    EXPECT_EQ(screen->phase(), CaptureOverlay::Phase::annotating);
    EXPECT_EQ(screen->displayedSelection(), QRectF(100, 100, 300, 200));
    const QImage shown = grabImage(*screen);
    EXPECT_LE(colorDistance(shown.pixelColor(250, 200), QColor::fromRgba(kLeftColor)), 2);
    // Outside the selection, so still dimmed, while (250, 200) just before lies inside it and
    // shows the bare image.
    EXPECT_LE(colorDistance(shown.pixelColor(50, 550), dimmed(kLeftColor)), 3);
    // The hint is gone, the toolbar stands right of the selection.
    EXPECT_LE(colorDistance(shown.pixelColor(400, 28), dimmed(kRightColor)), 3);
    ASSERT_NE(screen->toolbar(), nullptr);
    // The selection's right edge is at 100 + 300 = 400, and the bar keeps a gap of 10 px from it.
    EXPECT_EQ(screen->toolbar()->barRect().left(), 410);
}

TEST_F(CaptureOverlayTest, ATooSmallDragIsDroppedAndTheHintReturns) {
    // 11 px wide and 200 px high: one side under the minimum is enough to drop the selection,
    // however long the other is.
    drag({100, 100}, {111, 300});
    EXPECT_EQ(screen->phase(), CaptureOverlay::Phase::selecting);
    EXPECT_EQ(screen->displayedSelection(), std::nullopt);
    // Dragged up and to the left, the rectangle still comes out with its top-left corner first and
    // a positive size.
    drag({400, 300}, {100, 100});
    EXPECT_EQ(screen->displayedSelection(), QRectF(100, 100, 300, 200));
}

// A press, the pointer's way through `moves` and the release at the last of them, sent as they
// come (QTest would take a press at (0, 0) for one in the widget's centre).
void pressAndMove(QWidget& widget, QPoint at, std::initializer_list<QPoint> moves) {
    // `button` is the one that caused the event and `buttons` are those held once it has happened.
    // A move therefore has no button of its own but the left one held, and a release names the
    // left button with none held any more.
    const auto send = [&](QEvent::Type type, QPoint where, Qt::MouseButton button,
                          Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(where), QPointF(widget.mapToGlobal(where)), button, buttons,
                          Qt::NoModifier);
        // sendEvent delivers before it returns and does not take ownership, so the event can live
        // on the stack and the caller can check the overlay without running the event loop.
        QApplication::sendEvent(&widget, &event);
    };
    send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    for (const QPoint move : moves) {
        send(QEvent::MouseMove, move, Qt::NoButton, Qt::LeftButton);
    }
    // The release happens at the last move, so `moves` must hold at least one point; std::prev on
    // an empty list would be undefined.
    send(QEvent::MouseButtonRelease, *std::prev(moves.end()), Qt::LeftButton, Qt::NoButton);
}

TEST_F(CaptureOverlayTest, ANewSelectionRunsFromThePressToThePointerAndReachesTheScreensEdges) {
    struct Case {
        QPoint press;
        std::initializer_list<QPoint> moves;
        std::optional<QRectF> selected;
    };
    // The lists in `moves` point at arrays that live as long as this brace-initialised array does;
    // cases copied into a std::vector would be left with dangling lists. As an example of the edge
    // rule, in the fifth case the press at x = 799 counts as 800 and the release at y = 599 as
    // 600, which gives 800 - 500 = 300 by 600.
    const Case cases[] = {
        // The first move stays under the drag threshold; the selection still starts at the press.
        {{100, 100}, {{105, 100}, {115, 115}}, QRectF(100, 100, 15, 15)},
        {{300, 200}, {{303, 202}, {100, 150}}, QRectF(100, 150, 200, 50)},
        // The last pixel the pointer can reach stands for the screen's edge.
        {{0, 0}, {{400, 300}, {799, 599}}, QRectF(0, 0, 800, 600)},
        {{799, 599}, {{400, 300}, {0, 0}}, QRectF(0, 0, 800, 600)},
        {{799, 0}, {{700, 100}, {500, 599}}, QRectF(500, 0, 300, 600)},
        // Under twelve pixels one way: no selection.
        {{100, 100}, {{106, 106}, {111, 300}}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString("from %1,%2").arg(c.press.x()).arg(c.press.y()).toStdString());
        // A new overlay for each case, as a selection left from the last one would turn the next
        // press into a grip, move or drawing drag.
        open();
        pressAndMove(*screen, c.press, c.moves);
        EXPECT_EQ(screen->displayedSelection(), c.selected);
        EXPECT_EQ(screen->phase(), c.selected ? CaptureOverlay::Phase::annotating
                                              : CaptureOverlay::Phase::selecting);
    }
}

TEST_F(CaptureOverlayTest, GripAndMoveDragsCountFromThePressSoTheEdgesStayWithThePointer) {
    struct Case {
        const char* what;
        std::optional<AnnotationTool> tool;  // none: the move tool
        QPoint press;
        std::initializer_list<QPoint> moves;
        QRectF selected;
    };
    // In the first case the pointer travels (10, 4) from the press, so the corner goes from (400,
    // 300) to (410, 304), although the press was 2 px and 1 px off it. Travel alone would leave
    // the second case at (796, 597); the expected (800, 600) shows that reaching the screen's last
    // pixel puts the edge on the screen's edge. The same holds at (0, 0) in the third.
    const Case cases[] = {
        // The way travelled under the threshold counts.
        {"bottom-right grip, short",
         AnnotationTool::pen,
         {402, 301},
         {{406, 303}, {412, 305}},
         QRectF(100, 100, 310, 204)},
        {"bottom-right grip into the corner",
         AnnotationTool::pen,
         {403, 302},
         {{500, 400}, {799, 599}},
         QRectF(100, 100, 700, 500)},
        {"top-left grip into the corner",
         AnnotationTool::pen,
         {98, 97},
         {{50, 50}, {0, 0}},
         QRectF(0, 0, 400, 300)},
        // Held at the size floor, the edge comes back with the pointer.
        {"left grip past the right edge and back",
         AnnotationTool::pen,
         {100, 200},
         {{600, 200}, {150, 200}},
         QRectF(150, 100, 250, 200)},
        {"move, short",
         std::nullopt,
         {200, 200},
         {{204, 202}, {250, 260}},
         QRectF(150, 160, 300, 200)},
        // Held at the screen's edge, the selection comes back with the pointer.
        {"move past the right edge and back",
         std::nullopt,
         {200, 200},
         {{790, 200}, {300, 200}},
         QRectF(200, 100, 300, 200)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open();
        select();
        // Chosen after select(), once there is a selection to work on. The grip cases use the pen
        // on purpose: a press on a grip must resize even while a drawing tool is active.
        screen->toolbarActions().chooseTool(c.tool);
        pressAndMove(*screen, c.press, c.moves);
        EXPECT_EQ(screen->displayedSelection(), c.selected);
        // No drag may leave a mark behind, neither the pen's on a grip nor the move tool's.
        EXPECT_TRUE(screen->editor().annotations().empty());
    }
}

TEST_F(CaptureOverlayTest, ShapesAreDrawnFromTheButtonDownAndClampedToTheSelection) {
    select();
    screen->toolbarActions().chooseShape(ShapeKind::rectangle, ShapeFill::solid);
    // Runs 200 px past the selection's right edge; the stored end is held at x = 400 while y =
    // 250, which lies inside, is kept.
    stroke({150, 150}, {600, 250});
    ASSERT_EQ(screen->editor().annotations().size(), 1u);
    const auto& shape = std::get<ShapeAnnotation>(*screen->editor().annotations()[0]);
    EXPECT_EQ(shape.start, QPointF(150, 150));
    EXPECT_EQ(shape.end, QPointF(400, 250));
    const QImage shown = grabImage(*screen);
    EXPECT_LE(colorDistance(shown.pixelColor(300, 200), QColor(0xFF, 0x1F, 0x1F)), 2);
    // Below the shape's end at y = 250 but above the selection's bottom at 300, so the image shows
    // here undimmed and unpainted.
    EXPECT_LE(colorDistance(shown.pixelColor(300, 280), QColor::fromRgba(kLeftColor)), 2);
}

TEST_F(CaptureOverlayTest, TheMoveToolMovesTheSelectionButNotTheMarks) {
    select();
    screen->toolbarActions().choosePen(false);
    stroke({150, 150}, {200, 160});
    screen->toolbarActions().chooseTool(std::nullopt);
    // Moves the selection by (100, 50), from (100, 100) to (200, 150).
    stroke({200, 200}, {300, 250});
    EXPECT_EQ(screen->displayedSelection(), QRectF(200, 150, 300, 200));
    const auto& pen = std::get<FreehandAnnotation>(*screen->editor().annotations()[0]);
    // Marks are stored in the overlay's coordinates, not relative to the selection, so the pen
    // line still starts where it was drawn.
    EXPECT_EQ(pen.points.front(), QPointF(150, 150));
    // A click with the pen adds nothing; a stamp goes where it was clicked.
    screen->toolbarActions().choosePen(false);
    click({300, 200});
    EXPECT_EQ(screen->editor().annotations().size(), 1u);
    // Set before the stamp is placed, because the size of 56 checked below is the one expected
    // with this width.
    screen->toolbarActions().chooseStrokeWidth(9);
    screen->toolbarActions().chooseStamp(StampKind::star);
    click({300, 200});
    const auto& stamp = std::get<StampAnnotation>(*screen->editor().annotations()[1]);
    EXPECT_EQ(stamp.center, QPointF(300, 200));
    EXPECT_EQ(stamp.size, 56);
}

TEST_F(CaptureOverlayTest, EscapeCancelsTheTextThenClosesThePanelThenTheOverlay) {
    select();
    screen->toolbarActions().chooseTool(AnnotationTool::text);
    click({150, 150});
    runFrame();
    ASSERT_TRUE(screen->isEditingText());
    ASSERT_NE(screen->textField(), nullptr);
    QTest::keyClicks(screen->textField(), "abc");
    // Sent to the field, which has the focus while typing; the later Escapes go to the overlay
    // itself. Each press undoes one layer, so closes stays 0 until neither a text nor a panel is
    // open.
    QTest::keyClick(screen->textField(), Qt::Key_Escape);
    EXPECT_FALSE(screen->isEditingText());
    EXPECT_TRUE(screen->editor().annotations().empty());
    screen->toolbarActions().setPanel(ToolbarPanel::color);
    QTest::keyClick(screen.get(), Qt::Key_Escape);
    EXPECT_EQ(screen->editor().panel(), ToolbarPanel::none);
    EXPECT_EQ(closes, 0);
    QTest::keyClick(screen.get(), Qt::Key_Escape);
    EXPECT_EQ(closes, 1);
}

TEST_F(CaptureOverlayTest, TypedTextIsTrimmedAndCommittedWhenClickingElsewhere) {
    select();
    screen->toolbarActions().chooseTool(AnnotationTool::text);
    click({150, 150});
    runFrame();
    ASSERT_NE(screen->textField(), nullptr);
    QTest::keyClicks(screen->textField(), "  hi  ");
    screen->setFocus();  // what a press anywhere else does
    runFrame();
    ASSERT_EQ(screen->editor().annotations().size(), 1u);
    const auto& text = std::get<TextAnnotation>(*screen->editor().annotations()[0]);
    EXPECT_EQ(text.text, QStringLiteral("hi"));
    EXPECT_EQ(text.position, QPointF(150, 150));
    EXPECT_EQ(text.fontSize, 22);
    // The text tool is still chosen after the commit, so another click opens a new field.
    click({200, 200});
    runFrame();
    ASSERT_NE(screen->textField(), nullptr);
    // Trimmed, this is empty: editing ends, but no annotation is added and the count stays at 1.
    QTest::keyClicks(screen->textField(), "   ");
    screen->setFocus();
    runFrame();
    EXPECT_EQ(screen->editor().annotations().size(), 1u);
    EXPECT_FALSE(screen->isEditingText());
}

TEST_F(CaptureOverlayTest, AToolbarChoiceCommitsTheOpenTextFirstInItsColour) {
    select();
    screen->toolbarActions().chooseTool(AnnotationTool::text);
    click({150, 150});
    runFrame();
    ASSERT_NE(screen->textField(), nullptr);
    QTest::keyClicks(screen->textField(), "note");
    // The commit happens inside this call, so no event loop run is needed before the checks. Were
    // the colour changed first, the text would come out in the new blue instead of the red it was
    // typed in.
    screen->toolbarActions().chooseColor(0xFF2E8BFF);
    EXPECT_FALSE(screen->isEditingText());
    ASSERT_EQ(screen->editor().annotations().size(), 1u);
    const auto& text = std::get<TextAnnotation>(*screen->editor().annotations()[0]);
    EXPECT_EQ(text.text, QStringLiteral("note"));
    EXPECT_EQ(text.color, 0xFFFF1F1Fu);
}

TEST_F(CaptureOverlayTest, ControlZUndoesAndControlShiftZOrControlYRedo) {
    select();
    screen->toolbarActions().chooseStamp(StampKind::check);
    click({150, 150});
    click({200, 150});
    QTest::keyClick(screen.get(), Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(screen.get(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_TRUE(screen->editor().annotations().empty());
    // Each shortcut brings back one of the two undone stamps, so the count reaches 2 only if both
    // of them work.
    QTest::keyClick(screen.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(screen.get(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(screen->editor().annotations().size(), 2u);
}

TEST_F(CaptureOverlayTest, CopyPutsTheSelectionWithItsMarksOnTheClipboardAndCloses) {
    select();
    screen->toolbarActions().chooseShape(ShapeKind::rectangle, ShapeFill::solid);
    stroke({120, 120}, {140, 140});
    run(screen->copy());
    EXPECT_EQ(messages, std::vector<std::string>{"Copied to clipboard"});
    EXPECT_EQ(closes, 1);
    const QImage png = QImage::fromData(clipboard.png, "PNG");
    // Stops the case if the bytes did not decode, as the pixel reads below need an image of this
    // size.
    ASSERT_EQ(png.size(), QSize(300, 200));
    EXPECT_LE(colorDistance(png.pixelColor(150, 150), QColor::fromRgba(kLeftColor)), 1);
    // The picture's origin is the selection's corner: (30, 30) here is (130, 130) on the overlay,
    // inside the square from 120 to 140. The pixel at (150, 150) is (250, 250) there, clear of it.
    EXPECT_LE(colorDistance(png.pixelColor(30, 30), QColor(0xFF, 0x1F, 0x1F)), 1);

    // With a clipboard that takes no images, copying must end in a message that says so.
    clipboard.holdsImages = false;
    run(screen->copy());
    EXPECT_EQ(messages.back(), "Clipboard copy is not supported here");
}

TEST_F(CaptureOverlayTest, SaveWritesThePngWhereTheDialogSaysAndACancelJustCloses) {
    QTemporaryDir dir;
    select();
    // The fake dialog has no answer yet, which stands for a cancel: nothing is reported, yet the
    // overlay closes. The name it was offered is recorded all the same.
    run(screen->save());
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(QRegularExpression("^pictavo_\\d{13}\\.png$")
                    .match(QString::fromStdString(fileDialogs.suggestedName))
                    .hasMatch());
    const std::string path = dir.filePath("shot.png").toStdString();
    // From here on the dialog returns this path, so the second save writes a file and reports it.
    // The directory is removed when `dir` goes out of scope, so the picture has to be read back
    // within this case.
    fileDialogs.answer = path;
    run(screen->save());
    EXPECT_EQ(messages, std::vector<std::string>{"Saved to " + path});
    EXPECT_EQ(QImage(QString::fromStdString(path)).size(), QSize(300, 200));
    EXPECT_EQ(closes, 2);
}

TEST_F(CaptureOverlayTest, ASaveThatCannotBeWrittenSaysSoAndKeepsTheOverlayOpen) {
    select();
    // No file or directory can be created under /proc, so the write fails whatever rights the test
    // runs with.
    fileDialogs.answer = "/proc/no-such-dir/shot.png";
    // Held here instead of passed to run(), which would detach it and lose the result that has to
    // be examined.
    Task<void> saving = screen->save();
    QTest::qWait(20);
    // Told once, and not thrown as well.
    ASSERT_TRUE(saving.isDone());
    EXPECT_NO_THROW(saving.takeResult());
    ASSERT_EQ(messages.size(), 1u);
    // rfind with position 0 can match only at the start, so this checks the prefix and leaves the
    // reason that may follow it open.
    EXPECT_EQ(messages[0].rfind("Couldn't save /proc/no-such-dir/shot.png", 0), 0u);
    EXPECT_EQ(closes, 0);
}

TEST_F(CaptureOverlayTest, UploadCopiesTheLinkOrTellsWhyItFailed) {
    select();
    // The spaces and the line break around the link must be gone from both the message and the
    // clipboard.
    http.response = {200, "  https://files.example/x.png\n"};
    run(screen->uploadLink());
    EXPECT_EQ(messages.back(), "Link copied: https://files.example/x.png");
    EXPECT_EQ(clipboard.text, "https://files.example/x.png");
    EXPECT_EQ(http.url, UploadService::kEndpoint);
    ASSERT_EQ(http.parts.size(), 2u);
    EXPECT_EQ(http.parts[0].name, "reqtype");
    EXPECT_EQ(http.parts[0].content, QByteArray("fileupload"));
    EXPECT_EQ(http.parts[1].name, "fileToUpload");
    EXPECT_EQ(http.parts[1].contentType, "application/octet-stream");
    EXPECT_EQ(QImage::fromData(http.parts[1].content, "PNG").size(), QSize(300, 200));
    EXPECT_FALSE(screen->uploading());
    EXPECT_EQ(closes, 1);

    struct Case {
        HttpResponse response;
        std::optional<std::string> failure;
        std::string message;
    };
    // A 200 whose body is no link fails just as a 413 does, with the status and the untrimmed body
    // quoted. A failure of the connection itself is shown as its bare text, without a status.
    const Case cases[] = {
        {{413, "too big"}, std::nullopt, "Upload failed: Exception: Upload failed (413): too big"},
        {{200, "no link "},
         std::nullopt,
         "Upload failed: Exception: Upload failed (200): no link "},
        {{}, "Connection refused", "Upload failed: Connection refused"},
    };
    for (const Case& c : cases) {
        http.response = c.response;
        // Assigned in every round, so an empty value also clears a failure set by an earlier case.
        http.failWith = c.failure;
        run(screen->uploadLink());
        EXPECT_EQ(messages.back(), c.message);
        EXPECT_FALSE(screen->uploading());
    }
}

TEST_F(CaptureOverlayTest, AFailedUploadLeavesTheOverlayOpenToTryAgain) {
    select();
    screen->toolbarActions().chooseShape(ShapeKind::rectangle, ShapeFill::solid);
    stroke({150, 150}, {250, 250});
    ASSERT_EQ(screen->editor().annotations().size(), 1u);
    struct Case {
        HttpResponse response;
        std::optional<std::string> failure;
    };
    // The last case leaves failWith set, so it has to be reset before the retry; a good response
    // alone would not get through.
    const Case failures[] = {{{503, "busy"}, std::nullopt}, {{}, "Connection refused"}};
    for (const Case& c : failures) {
        http.response = c.response;
        http.failWith = c.failure;
        run(screen->uploadLink());
        EXPECT_EQ(messages.back().rfind("Upload failed: ", 0), 0u) << messages.back();
        EXPECT_EQ(closes, 0);
        EXPECT_FALSE(screen->uploading());
        EXPECT_TRUE(screen->isVisible());
        // Selection and marks must survive each failure, or there would be nothing left to send
        // again.
        EXPECT_EQ(screen->displayedSelection(), QRectF(100, 100, 300, 200));
        EXPECT_EQ(screen->editor().annotations().size(), 1u);
    }
    // The same work can go another way, or up again.
    http.failWith.reset();
    http.response = {200, "https://files.example/again.png"};
    run(screen->uploadLink());
    EXPECT_EQ(messages.back(), "Link copied: https://files.example/again.png");
    EXPECT_EQ(closes, 1);
}

TEST_F(CaptureOverlayTest, UploadsGoOnlyOverHttpsOrToTheLoopbackAddress) {
    select();
    process.environment[UploadService::kEndpointVariable] = "http://example.com/up";
    run(screen->uploadLink());
    EXPECT_EQ(messages.back().rfind("Upload failed: The upload address http://example.com/up", 0),
              0u);
    // An empty url shows that the address was turned down before any request reached the HTTP
    // fake. This relies on no upload having gone out earlier in the case.
    EXPECT_TRUE(http.url.empty());
    // Plain http is accepted for the loopback host. The same service picks up the changed
    // variable, so the address has to be looked up for each upload and not kept from the first.
    process.environment[UploadService::kEndpointVariable] = "http://127.0.0.1:8080/up";
    run(screen->uploadLink());
    EXPECT_EQ(http.url, "http://127.0.0.1:8080/up");
}

}  // namespace
}  // namespace pictavo
