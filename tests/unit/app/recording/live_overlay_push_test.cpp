/*
 * Checks when LiveOverlayPush sends the drawn marks to the recorder and what pixels it sends. A
 * change report starts a wait on a hand-driven clock; when it ends, the editor's marks are
 * rendered and go through RecorderService and a local messenger to FakeRecorder, which keeps the
 * call. Holding or failing the recorder's answer shows how pushes follow each other. The size and
 * drawing rules are tested directly on imageSize and render, without clock or recorder.
 */
#include "app/recording/live_overlay_push.h"

#include <gtest/gtest.h>

#include <QImage>

#include "core/async/manual_scheduler.h"
#include "core/channel/local_messenger.h"
#include "unit/app/recording/fake_recorder.h"

namespace pictavo {
namespace {

using namespace std::chrono_literals;
using testing::FakeRecorder;

// The offset of 100 in both directions keeps window and image coordinates apart: at ratio 1,
// window point (130, 120) is image pixel (30, 20).
const QRectF kArea(100, 100, 200, 100);

// "setOverlay" as the recorder read it.
struct Overlay {
    // Empty when the call carried null, which is how an overlay is removed.
    std::optional<std::vector<std::uint8_t>> rgba;
    std::int64_t width = 0;
    std::int64_t height = 0;
};

// Expects all three arguments to be there, as the results of find are dereferenced without a
// check.
Overlay readOverlay(const MethodCall& call) {
    Overlay read;
    if (const auto* pixels = call.arguments.find("rgba")->as<std::vector<std::uint8_t>>()) {
        read.rgba = *pixels;
    }
    read.width = call.arguments.find("width")->asInteger().value();
    read.height = call.arguments.find("height")->asInteger().value();
    return read;
}

// One premultiplied RGBA pixel of an image `width` pixels wide.
std::array<int, 4> pixelAt(const std::vector<std::uint8_t>& rgba, int width, int x, int y) {
    // Four bytes a pixel, row by row: (170, 50) in an image 200 wide starts at (50 * 200 + 170) *
    // 4 = 40680. An index past the end makes at() throw.
    const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 4;
    return {rgba.at(at), rgba.at(at + 1), rgba.at(at + 2), rgba.at(at + 3)};
}

Annotation line(QPointF from, QPointF to, std::uint32_t color, double width = 10) {
    return FreehandAnnotation{.color = color, .strokeWidth = width, .points = {from, to}};
}

// Tests report changes by calling push.changed() themselves; only the burst test connects the
// editor's signal.
class LiveOverlayPushTest : public ::testing::Test {
protected:
    // Includes calls whose answer is still held, because the fake records a call before it waits.
    std::vector<Overlay> pushed() const {
        std::vector<Overlay> all;
        for (const MethodCall& call : recorder.callsOf("setOverlay")) {
            all.push_back(readOverlay(call));
        }
        return all;
    }

    // A pen stroke through the editor, as the drawing surface makes it; every step a change.
    void stroke(QPointF from, QPointF to) {
        // Leaves one finished mark in the editor, which a single undo removes again.
        editor.pickPen(false);
        editor.dragStart(from);
        editor.dragUpdate(to);
        editor.dragEnd();
    }

    ManualScheduler scheduler;
    LocalMessenger messenger;
    testing::FakeDirectories directories{"/nowhere"};
    FakeRecorder recorder{messenger};
    RecorderService service{messenger, directories, true};
    AnnotationEditor editor;
    QRectF area = kArea;
    double pixelRatio = 1;
    // Declared last so that it is destroyed first, while the editor, service and scheduler it
    // refers to still exist. The lambdas read the members when called, so a test can change area
    // or pixelRatio later.
    LiveOverlayPush push{{.editor = editor,
                          .area = [this] { return area; },
                          .pixelRatio = [this] { return pixelRatio; }},
                         service,
                         scheduler};
};

TEST_F(LiveOverlayPushTest, ABurstOfChangesIsPushedOnce80msAfterTheFirst) {
    QObject::connect(&editor, &AnnotationEditor::changed, [this] { push.changed(); });
    editor.pickPen(false);
    editor.dragStart(QPointF(120, 150));
    scheduler.advance(30ms);
    editor.dragUpdate(QPointF(200, 150));
    scheduler.advance(49ms);
    editor.dragUpdate(QPointF(280, 150));
    // 30 + 49 = 79 ms after the first change. The later changes must not restart the wait, or the
    // next millisecond would bring no push.
    EXPECT_EQ(recorder.count("setOverlay"), 0u);
    scheduler.advance(1ms);
    ASSERT_EQ(recorder.count("setOverlay"), 1u);
    const Overlay first = pushed()[0];
    EXPECT_EQ(first.width, 200);
    EXPECT_EQ(first.height, 100);
    ASSERT_TRUE(first.rgba);
    EXPECT_EQ(first.rgba->size(), 200u * 100u * 4u);
    // The draft is in the image, right up to the last point.
    EXPECT_EQ(pixelAt(*first.rgba, 200, 170, 50)[3], 255);
    // The push used up the pending changes, so no second one follows while nothing new happens.
    scheduler.advance(1s);
    EXPECT_EQ(recorder.count("setOverlay"), 1u);
}

TEST_F(LiveOverlayPushTest, ChangesDuringAnUnansweredPushGiveExactlyOneMoreWithTheLastState) {
    recorder.hold("setOverlay");
    editor.pickPen(false);
    push.changed();
    // This push goes out while the editor is still empty and then stays unanswered.
    scheduler.advance(LiveOverlayPush::kInterval);
    ASSERT_EQ(recorder.waiting("setOverlay"), 1u);
    EXPECT_TRUE(push.pushing());

    stroke(QPointF(110, 120), QPointF(150, 120));
    push.changed();
    scheduler.advance(100ms);
    stroke(QPointF(110, 180), QPointF(290, 180));
    push.changed();
    scheduler.advance(1s);
    EXPECT_EQ(recorder.count("setOverlay"), 1u) << "never two at a time";

    ASSERT_TRUE(recorder.release("setOverlay"));
    EXPECT_FALSE(push.pushing());
    EXPECT_EQ(recorder.count("setOverlay"), 1u);
    // The answer does not send the waiting changes at once; a full interval runs from the release,
    // so 79 ms is still too early.
    scheduler.advance(LiveOverlayPush::kInterval - 1ms);
    EXPECT_EQ(recorder.count("setOverlay"), 1u);
    scheduler.advance(1ms);
    ASSERT_EQ(recorder.count("setOverlay"), 2u);
    // hold() stays in force after a release, so the second call waits too and needs its own.
    ASSERT_TRUE(recorder.release("setOverlay"));
    scheduler.advance(1s);
    EXPECT_EQ(recorder.count("setOverlay"), 2u);

    const std::vector<Overlay> all = pushed();
    EXPECT_FALSE(all[0].rgba) << "the editor was empty";
    ASSERT_TRUE(all[1].rgba);
    // Both strokes drawn during the wait are in one image, since rendering takes the editor's
    // state at push time.
    EXPECT_EQ(*all[1].rgba,
              LiveOverlayPush::render(editor.annotations(), std::nullopt, kArea, QSize(200, 100)));
    EXPECT_EQ(pixelAt(*all[1].rgba, 200, 30, 20)[3], 255) << "the first stroke";
    EXPECT_EQ(pixelAt(*all[1].rgba, 200, 150, 80)[3], 255) << "the last stroke";
}

TEST_F(LiveOverlayPushTest, AFailedPushStillLetsTheNextChangeThrough) {
    recorder.failures.emplace("setOverlay", PlatformError("failed"));
    push.changed();
    scheduler.advance(LiveOverlayPush::kInterval);
    // The error must end the push like an answer does; if pushing() stayed true, later changes
    // would wait for ever.
    EXPECT_FALSE(push.pushing());
    recorder.failures.clear();
    push.changed();
    scheduler.advance(LiveOverlayPush::kInterval);
    // The failed call counts as well, because the fake records it before throwing.
    EXPECT_EQ(recorder.count("setOverlay"), 2u);
}

TEST_F(LiveOverlayPushTest, AnEmptyEditorRemovesTheOverlay) {
    stroke(QPointF(110, 120), QPointF(150, 120));
    editor.undo();
    ASSERT_TRUE(editor.isEmpty());
    push.changed();
    scheduler.advance(LiveOverlayPush::kInterval);
    // Reads the raw calls so that the null itself and the zero sizes are checked.
    const std::vector<MethodCall> calls = recorder.callsOf("setOverlay");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].arguments.find("rgba")->isNull());
    EXPECT_EQ(*calls[0].arguments.find("width"), EncodableValue(0));
    EXPECT_EQ(*calls[0].arguments.find("height"), EncodableValue(0));
}

TEST_F(LiveOverlayPushTest, ThePushedImageFollowsTheAreaAndThePixelRatioAtPushTime) {
    stroke(QPointF(110, 120), QPointF(150, 120));
    // Set after the stroke but before the push: 1000 x 500 at ratio 2 must give 2000 x 1000.
    area = QRectF(0, 0, 1000, 500);
    pixelRatio = 2;
    push.changed();
    scheduler.advance(LiveOverlayPush::kInterval);
    ASSERT_EQ(pushed().size(), 1u);
    EXPECT_EQ(pushed()[0].width, 2000);
    EXPECT_EQ(pushed()[0].height, 1000);
    EXPECT_EQ(pushed()[0].rgba->size(), 2000u * 1000u * 4u);
}

TEST(LiveOverlayPushSizeTest, TheImageUsesThePixelRatioUpTo2560PixelsWide) {
    struct Case {
        QSizeF area;
        double ratio;
        QSize expected;
    };
    // Each side is multiplied by the ratio, and a result wider than 2560 is shrunk with its
    // proportions kept: 3000 x 1500 at 2 is 6000 x 3000, which becomes 2560 x 1280. A width of
    // exactly 2560 is left alone.
    const std::vector<Case> cases = {
        {{1000, 500}, 2, {2000, 1000}},
        {{3000, 1500}, 2, {2560, 1280}},
        {{1000, 500}, 1, {1000, 500}},
        {{2560, 100}, 1, {2560, 100}},
        {{5120, 2880}, 1, {2560, 1440}},
        {{100.25, 50.75}, 2, {201, 102}},  // halves round away from zero
        {{100.5, 50.5}, 1, {101, 51}},
        {{100.4, 50.6}, 1, {100, 51}},
        {{1000, 500}, 1.5, {1500, 750}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(LiveOverlayPush::imageSize(c.area, c.ratio), c.expected)
            << c.area.width() << "x" << c.area.height() << " @" << c.ratio;
    }
    // One side of zero is enough to make the size empty.
    EXPECT_TRUE(LiveOverlayPush::imageSize({0, 500}, 2).isEmpty());
    EXPECT_TRUE(LiveOverlayPush::imageSize({500, 0}, 2).isEmpty());
}

TEST(LiveOverlayPushRenderTest, MarksArePremultipliedAtTheirPlaceAndCutAtTheArea) {
    struct Case {
        std::uint32_t color;
        std::array<int, 4> expected;  // premultiplied RGBA in the stroke
    };
    // 0x80 alpha: 128 of 255; premultiplied red is then 128 too.
    for (const Case& c : {Case{0xFFFF0000, {255, 0, 0, 255}}, Case{0x80FF0000, {128, 0, 0, 128}}}) {
        SCOPED_TRACE(c.color);
        // Starts 50 left of the area: the part outside is cut off.
        const AnnotationList marks = {commitAnnotation(line({50, 150}, {250, 150}, c.color))};
        const std::vector<std::uint8_t> rgba =
            LiveOverlayPush::render(marks, std::nullopt, kArea, QSize(200, 100));
        ASSERT_EQ(rgba.size(), 200u * 100u * 4u);
        // In the image the stroke runs from x = -50 to 150 at y = 50. Colour at 0 and 149 shows
        // that it was cut at the edge and not shifted or shrunk to fit.
        for (const int x : {0, 75, 149}) {
            const std::array<int, 4> got = pixelAt(rgba, 200, x, 50);
            for (int channel = 0; channel < 4; ++channel) {
                // Allows a difference of 1 for rounding in blending and premultiplying.
                EXPECT_NEAR(got[channel], c.expected[channel], 1) << x << " " << channel;
            }
        }
        // Above, below and beyond the end of the stroke, which is 10 wide and so covers about y 45
        // to 55. Untouched pixels must be zero in colour as well as alpha.
        for (const auto& [x, y] : {std::pair{75, 10}, {75, 90}, {175, 50}, {199, 50}, {0, 0}}) {
            EXPECT_EQ(pixelAt(rgba, 200, x, y), (std::array<int, 4>{0, 0, 0, 0})) << x << "," << y;
        }
    }
}

TEST(LiveOverlayPushRenderTest, TheDraftIsPaintedOverTheMarksAndScaledWithTheImage) {
    const AnnotationList marks = {commitAnnotation(line({110, 150}, {290, 150}, 0xFFFF0000))};
    // Colours are written with alpha first, so 0xFF0000FF is opaque blue and comes out as the
    // bytes 0, 0, 255, 255.
    const Annotation draft = line({200, 110}, {200, 190}, 0xFF0000FF);
    const std::vector<std::uint8_t> rgba =
        LiveOverlayPush::render(marks, draft, kArea, QSize(400, 200));
    ASSERT_EQ(rgba.size(), 400u * 200u * 4u);
    // Window (150, 150) is image (100, 100) at twice the size; the crossing is the draft's.
    EXPECT_EQ(pixelAt(rgba, 400, 100, 100), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(pixelAt(rgba, 400, 200, 100), (std::array<int, 4>{0, 0, 255, 255}));
    EXPECT_EQ(pixelAt(rgba, 400, 200, 30), (std::array<int, 4>{0, 0, 255, 255}));
    // Window (150, 115), which neither line touches, stays transparent.
    EXPECT_EQ(pixelAt(rgba, 400, 100, 30), (std::array<int, 4>{0, 0, 0, 0}));
}

}  // namespace
}  // namespace pictavo
