/*
 * Drives the capture overlay with simulated mouse and key input in record mode, where a finished
 * selection brings up a setup bar instead of the annotation toolbar. The overlay reports back
 * through callbacks, which the fixture gathers in recorded, reported and closes. Each test calls
 * open() first, then selects by a drag or with the full screen button, because the setup bar does
 * not exist before that. Positions are compared as exact pixels on an 800 x 600 overlay, and some
 * tests also sample colours from a grabbed image.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QTest>

#include "app/capture/capture_overlay.h"
#include "app/components/buttons/icon_button.h"
#include "app/theme/fonts.h"
#include "support/fake_facilities.h"
#include "unit/app/look_test_support.h"

#include "unit/app/capture/overlay_pointer.h"

namespace pictavo {
namespace {

using look_test::colorDistance;
using look_test::countNear;
using look_test::grabImage;

// One flat colour, so that the pill, buttons and bar can be told from the background by colour
// distance.
QImage grey() {
    QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0x80, 0x80, 0x80));
    return image;
}

class CaptureOverlayRecordTest : public ::testing::Test {
protected:
    // Fonts are loaded before any widget is built, because text widths feed into the layout that
    // the tests measure.
    void SetUp() override { loadAppFonts(); }

    // Record mode unless `record` is false; then exactly what a screenshot capture gets.
    void open(bool record = true) {
        CaptureOverlay::Inputs inputs{.image = grey(), .onClose = [this] { ++closes; }};
        if (record) {
            inputs.onRecord = [this](QRectF area) { recorded.push_back(area); };
            // The settings are taken over here, so a test that wants other ones must change stored
            // before it calls open().
            inputs.recordingSettings = stored;
            inputs.onRecordingSettingsChanged = [this](RecordingSettings s) {
                reported.push_back(s);
            };
        }
        screen = std::make_unique<CaptureOverlay>(
            PictavoPalette::dark(), std::move(inputs),
            CaptureOverlay::Outputs{clipboardService, uploadService, fileDialogs, nullptr});
        // The same size as the image, so widget coordinates and image pixels match one to one.
        screen->resize(800, 600);
        screen->show();
        QApplication::setActiveWindow(screen.get());
    }

    void drag(QPoint from, QPoint to) { app_test::dragOn(*screen, from, to); }
    // Sends the same events as drag(); the tests use this name for drags made once a selection
    // exists.
    void stroke(QPoint from, QPoint to) { app_test::dragOn(*screen, from, to); }
    static void click(QWidget* widget) {
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }
    // Gives the selection (100, 100) with size 300 x 200, from which the expected positions below
    // follow.
    void select() { drag({100, 100}, {400, 300}); }

    testing::CallLog log;
    testing::FakeClipboard clipboard{log};
    testing::FakeHttp http{log};
    testing::FakeFileDialogs fileDialogs{log};
    testing::FakeProcess process{log};
    ClipboardService clipboardService{clipboard};
    UploadService uploadService{http, process};
    RecordingSettings stored;
    std::vector<QRectF> recorded;
    std::vector<RecordingSettings> reported;
    int closes = 0;
    // Declared last and so destroyed first: the overlay refers to the services above, and its
    // callbacks write to the members of this fixture.
    std::unique_ptr<CaptureOverlay> screen;
};

TEST_F(CaptureOverlayRecordTest, TheHintNamesTheRecordingAndOffersFullScreenBesideIt) {
    open();
    EXPECT_TRUE(screen->recordMode());
    EXPECT_EQ(screen->hintText(),
              QStringLiteral("Drag to select the area to record  \u00B7  Esc to cancel"));
    FilledButton* fullScreen = screen->fullScreenButton();
    ASSERT_NE(fullScreen, nullptr);
    EXPECT_TRUE(fullScreen->isVisible());
    EXPECT_EQ(fullScreen->options().labelText, "Full screen");

    // The button sits inside the pill at its right end: 6 px of pill beyond it, and the pill's
    // surface colour left of it where the text runs.
    const QImage shown = grabImage(*screen);
    look_test::snapshot(shown, "capture_overlay_record_hint");
    const QRect button = fullScreen->geometry();
    EXPECT_GT(button.top(), 24);
    const QColor surface = QColor::fromRgba(PictavoPalette::kDark.surface);
    const int y = button.center().y();
    // The pill covers the 6 px after the button, so a sample 4 px out still has its colour and one
    // 10 px out does not.
    EXPECT_LE(colorDistance(shown.pixelColor(button.right() + 4, y), surface), 12);
    EXPECT_GT(colorDistance(shown.pixelColor(button.right() + 10, y), surface), 12);
    EXPECT_LE(colorDistance(shown.pixelColor(button.left() - 6, y - 8), surface), 12);
    // The whole of hint and button is centred.
    int pillLeft = 0;
    // Walks in from the left edge of the screen to the first pixel close to the pill's colour.
    while (colorDistance(shown.pixelColor(pillLeft, y), surface) > 20) {
        ++pillLeft;
    }
    // right() is the last pixel inside the button, so 1 more plus the 6 px of pill puts the outer
    // edge at right() + 7. The middle of both edges must lie at 800 / 2 = 400.
    EXPECT_NEAR((pillLeft + button.right() + 7) / 2.0, 400, 2);
    // Filled: the brand colour, with its label and icon over it.
    EXPECT_GT(countNear(shown, button, PictavoPalette::brandPrimary(), 4),
              button.width() * button.height() / 2);
}

// The bar is 476 x 52 and centred, so its left is (800 - 476) / 2 = 162. With 12 px kept free at
// the bottom, its top is 600 - 12 - 52 = 536.
TEST_F(CaptureOverlayRecordTest, FullScreenSelectsExactlyTheScreenAndShowsTheSetupBar) {
    open();
    click(screen->fullScreenButton());
    EXPECT_EQ(screen->phase(), CaptureOverlay::Phase::annotating);
    EXPECT_EQ(screen->displayedSelection(), QRectF(0, 0, 800, 600));
    EXPECT_FALSE(screen->fullScreenButton()->isVisible());
    ASSERT_NE(screen->setupBar(), nullptr);
    EXPECT_TRUE(screen->setupBar()->isVisible());
    EXPECT_EQ(screen->toolbar(), nullptr);
    // The selection fills the screen: the bar lies inside it, 12 above its bottom edge.
    EXPECT_EQ(screen->setupBar()->geometry(), QRect(162, 536, 476, 52));

    click(screen->setupBar()->recordButton());
    EXPECT_EQ(recorded, std::vector<QRectF>{QRectF(0, 0, 800, 600)});
    // Escape still reaches the overlay.
    QTest::keyClick(screen.get(), Qt::Key_Escape);
    // A count of 1 also shows that the click on Record did not close the overlay by itself.
    EXPECT_EQ(closes, 1);
}

TEST_F(CaptureOverlayRecordTest, ADragShowsTheSetupBarInsteadOfTheToolbar) {
    open();
    // The drag is sent in single steps so that the state can be checked while the button is still
    // down.
    QTest::mousePress(screen.get(), Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseMove(screen.get(), QPoint(110, 100));
    QTest::mouseMove(screen.get(), QPoint(200, 200));
    // The hint, and its button, go as soon as the drag begins.
    EXPECT_FALSE(screen->fullScreenButton()->isVisible());
    EXPECT_EQ(screen->setupBar(), nullptr);
    QTest::mouseMove(screen.get(), QPoint(400, 300));
    QTest::mouseRelease(screen.get(), Qt::LeftButton, {}, QPoint(400, 300));

    EXPECT_EQ(screen->displayedSelection(), QRectF(100, 100, 300, 200));
    ASSERT_NE(screen->setupBar(), nullptr);
    EXPECT_TRUE(screen->setupBar()->isVisible());
    // The bar is centred under the selection with a gap of 10: x is 250 - 476 / 2 = 12 and y is
    // 300 + 10 = 310.
    EXPECT_EQ(screen->setupBar()->pos(), QPoint(12, 310));
    EXPECT_EQ(screen->toolbar(), nullptr);
    // Searches the children too, so a toolbar that was created but is not returned by toolbar()
    // would also be found.
    EXPECT_EQ(screen->findChild<AnnotationToolbar*>(), nullptr);
    EXPECT_FALSE(screen->fullScreenButton()->isVisible());
    // The bar is drawn: the record button's red under the selection.
    const QImage shown = grabImage(*screen);
    look_test::snapshot(shown, "capture_overlay_record_bar");
    // The button is nested in the bar, so its corner is mapped to overlay coordinates, the ones
    // the grabbed image uses.
    const QRect record(screen->setupBar()->recordButton()->mapTo(screen.get(), QPoint(0, 0)),
                       screen->setupBar()->recordButton()->size());
    EXPECT_GT(countNear(shown, record, QColor::fromRgba(0xFFE5484D), 6),
              record.width() * record.height() / 2);
}

TEST_F(CaptureOverlayRecordTest, ATooSmallDragBringsTheHintAndFullScreenBack) {
    open();
    // 5 px wide but 200 px high: one side that is too short is enough to drop the selection.
    drag({100, 100}, {105, 300});
    EXPECT_EQ(screen->phase(), CaptureOverlay::Phase::selecting);
    EXPECT_TRUE(screen->fullScreenButton()->isVisible());
    EXPECT_EQ(screen->setupBar(), nullptr);
}

TEST_F(CaptureOverlayRecordTest, ADragInsideMovesTheSelectionAClickDoesNothingAndTheBarFollows) {
    open();
    select();
    // A click inside: no tool, so no mark and no change.
    QTest::mouseClick(screen.get(), Qt::LeftButton, {}, QPoint(250, 200));
    EXPECT_EQ(screen->displayedSelection(), QRectF(100, 100, 300, 200));
    EXPECT_TRUE(screen->editor().annotations().empty());
    EXPECT_FALSE(screen->isEditingText());

    // The drag covers (100, 50), and the selection moves by just that with its size unchanged.
    stroke({200, 200}, {300, 250});
    EXPECT_EQ(screen->displayedSelection(), QRectF(200, 150, 300, 200));
    EXPECT_TRUE(screen->editor().annotations().empty());
    // The bar is placed anew from the moved selection: 350 - 238 = 112 and 350 + 10 = 360.
    EXPECT_EQ(screen->setupBar()->pos(), QPoint(112, 360));

    // The bottom-right grip dragged past the screen's bottom: the bar goes above the selection.
    const QPoint grip(500, 350);
    QTest::mousePress(screen.get(), Qt::LeftButton, {}, grip);
    QTest::mouseMove(screen.get(), grip + QPoint(20, 300));
    QTest::mouseRelease(screen.get(), Qt::LeftButton, {}, grip + QPoint(20, 300));
    // The corner would land at (520, 650), but the bottom stops at the screen's 600, which leaves
    // a height of 600 - 150 = 450.
    EXPECT_EQ(screen->displayedSelection(), QRectF(200, 150, 320, 450));
    // No room is left below, so the bar's top is 150 - 10 - 52 = 88, and its left is 360 - 238 =
    // 122.
    EXPECT_EQ(screen->setupBar()->pos(), QPoint(122, 88));

    click(screen->setupBar()->recordButton());
    EXPECT_EQ(recorded, std::vector<QRectF>{QRectF(200, 150, 320, 450)});
    EXPECT_EQ(closes, 0);
}

TEST_F(CaptureOverlayRecordTest, APressOnTheBarBetweenItsControlsLeavesTheSelectionAlone) {
    open();
    click(screen->fullScreenButton());
    RecordSetupBar* bar = screen->setupBar();
    // The free space left of Record.
    const QPoint free = bar->recordButton()->mapTo(bar, QPoint(-10, 10));
    // Qt passes a mouse event that a child ignores on to its parent, so the bar has to keep this
    // press or the overlay would receive it.
    QTest::mousePress(bar, Qt::LeftButton, {}, free);
    QTest::mouseMove(bar, free - QPoint(100, 100));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, free - QPoint(100, 100));
    EXPECT_EQ(screen->displayedSelection(), QRectF(0, 0, 800, 600));
}

TEST_F(CaptureOverlayRecordTest, SettingsChangesGoToTheOwnerAndShowOnceStored) {
    // A value other than the default shows that a later change to one setting carries the others
    // along.
    stored = RecordingSettings().copyWith({.fps = 60});
    open();
    select();
    IconButton* audio = screen->setupBar()->systemAudioToggle();
    EXPECT_EQ(audio->toolTip(), "Computer audio: on");
    click(audio);
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], stored.copyWith({.systemAudio = false}));
    EXPECT_EQ(audio->toolTip(), "Computer audio: on");  // not stored yet

    screen->setRecordingSettings(reported[0]);
    // The pointer from before the change is still in use, so the bar must update its toggle in
    // place and not rebuild it.
    EXPECT_EQ(audio->toolTip(), "Computer audio: off");
}

TEST_F(CaptureOverlayRecordTest, SettingsStoredBeforeTheBarExistsAreTheOnesItShows) {
    open();
    // There is no bar to update yet; the overlay has to keep the settings and hand them over when
    // the selection creates one.
    screen->setRecordingSettings(RecordingSettings().copyWith({.microphone = true}));
    select();
    EXPECT_EQ(screen->setupBar()->microphoneToggle()->toolTip(), "Microphone: on");
}

TEST_F(CaptureOverlayRecordTest, TheSetupBarsCancelClosesTheOverlay) {
    open();
    select();
    click(screen->setupBar()->cancelButton());
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(recorded.empty());
}

TEST_F(CaptureOverlayRecordTest, WithoutARecordCallbackTheOverlayIsTheScreenshotOne) {
    open(false);
    EXPECT_FALSE(screen->recordMode());
    EXPECT_EQ(screen->hintText(), QStringLiteral("Drag to select an area  \u00B7  Esc to cancel"));
    EXPECT_EQ(screen->fullScreenButton(), nullptr);
    select();
    EXPECT_EQ(screen->setupBar(), nullptr);
    EXPECT_EQ(screen->findChild<RecordSetupBar*>(), nullptr);
    ASSERT_NE(screen->toolbar(), nullptr);
    // A drag inside draws with the pen instead of moving the selection.
    screen->toolbarActions().choosePen(false);
    // In record mode the same drag would shift the selection by (50, 10).
    stroke({150, 150}, {200, 160});
    EXPECT_EQ(screen->editor().annotations().size(), 1u);
    EXPECT_EQ(screen->displayedSelection(), QRectF(100, 100, 300, 200));
}

}  // namespace
}  // namespace pictavo
