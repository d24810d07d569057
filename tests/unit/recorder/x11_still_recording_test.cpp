/*
 * Records areas of a live X screen and checks that unchanged time slots cost few frames while
 * changes still reach the file promptly. Each test puts a coloured window under the area, lets a
 * Recorder run for a fixed time and then compares two sources: the counters in RecorderStats and
 * the frames decoded from the file. Movement comes from repainting the window, from a pointer
 * swept by a second thread, or from an overlay. Recordings run at 30 slots a second, which is
 * where the limits on the counters come from.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "colour_window.h"
#include "media_probe.h"
#include "recorder/engine/recorder.h"
#include "x11_recorder_fixture.h"

namespace pictavo::recorder {
namespace {

using namespace std::chrono_literals;
using recorder_test::ColourCycle;
using recorder_test::ColourWindow;
using recorder_test::decodeFrameRgb;
using recorder_test::near;
using recorder_test::pixelAt;
using recorder_test::probeMedia;
using recorder_test::Rgb;

// The same two colours in two forms, packed for painting and split for comparing: 0xD02020 is D0,
// 20, 20. Change both forms together.
constexpr uint32_t kRed = 0xD02020;
constexpr uint32_t kBlue = 0x2040D0;
const Rgb kRedRgb{0xD0, 0x20, 0x20};
const Rgb kBlueRgb{0x20, 0x40, 0xD0};

// Moves the pointer back and forth along a line every 15 ms until it is destroyed, as a hand
// on the mouse would.
class PointerSweep {
public:
    PointerSweep(int x, int y, int length)
        : thread_([this, x, y, length] {
              // The thread opens and closes a connection of its own, so it shares none with the
              // test.
              xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
              const xcb_window_t root =
                  xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
              for (int step = 0; !stop_; ++step) {
                  // Walks out and back without a jump. With length 200, step 199 gives 199, step
                  // 200 gives 200, step 399 gives 1 and step 400 starts again at 0.
                  const int offset =
                      step % (2 * length) < length ? step % length : length - step % length;
                  // With the root as destination, x and y are screen positions, and with no source
                  // window the move doesn't depend on where the pointer is.
                  xcb_warp_pointer(connection, XCB_NONE, root, 0, 0, 0, 0,
                                   static_cast<int16_t>(x + offset), static_cast<int16_t>(y));
                  // XCB buffers requests; without the flush the moves would wait in the buffer
                  // instead of happening every step.
                  xcb_flush(connection);
                  std::this_thread::sleep_for(15ms);
              }
              xcb_disconnect(connection);
          }) {}
    // The flag must be set before the join, or the join would never return. Leaving out the join
    // would end the program, as a running std::thread may not be destroyed.
    ~PointerSweep() {
        stop_ = true;
        thread_.join();
    }
    // The running thread holds this, so the object has to stay where it was built.
    PointerSweep(const PointerSweep&) = delete;
    PointerSweep& operator=(const PointerSweep&) = delete;

private:
    // Must stay declared before thread_: members are initialised in this order, and the thread
    // reads the flag as soon as it runs.
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

class X11StillRecordingTest : public X11RecorderTest {};

// Frames that were grabbed, not repeated from the picture before.
int64_t grabbed(const RecorderStats& stats) {
    return stats.frames - stats.repeatedFrames;
}

TEST_F(X11StillRecordingTest, AStillAreaGivesFewFramesYetTheFileRunsItsWholeTimeAndSeeks) {
    const CaptureArea area{400, 200, 320, 240};
    ColourWindow window(area.x, area.y, area.width, area.height, kRed);
    ASSERT_TRUE(window.ok());
    RecordingOptions asked = options(area);
    // One second over a 3.5 second recording puts key frames at 0, 1, 2 and 3, the four expected
    // below.
    asked.keyframeSeconds = 1;
    auto recorder = Recorder::start(asked);
    std::this_thread::sleep_for(3500ms);
    recorder->stop();
    const RecorderStats stats = recorder->stats();

    // About a hundred slots: the first frame, the encoder's look-ahead pushed out once, and
    // one grabbed frame a second.
    EXPECT_GT(stats.stillSlots, 50);
    EXPECT_LE(grabbed(stats), 8);
    // Repeated frames count here as well, so this limit is wider than the one on grabbed frames.
    EXPECT_LT(stats.frames, 40);
    const auto facts = probeMedia(asked.path);
    ASSERT_NE(facts.video(), nullptr);
    EXPECT_EQ(facts.video()->frames, stats.frames);
    EXPECT_NEAR(facts.duration, 3.5, 0.25);
    EXPECT_EQ(recorder_test::decodeErrors(asked.path), "");

    // No frame lasts longer than a second, and one starts on every key-frame time.
    const auto frames = recorder_test::frameColours(asked.path);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front().seconds, 0.0);
    for (size_t i = 1; i < frames.size(); ++i) {
        // The allowance is one slot at 30 a second plus a millisecond for rounding, about 1.034
        // seconds in all.
        EXPECT_LE(frames[i].seconds - frames[i - 1].seconds, 1.0 + 1.0 / 30 + 0.001)
            << "frame " << i << " at " << frames[i].seconds;
    }
    const auto keys = recorder_test::keyframeTimes(asked.path);
    ASSERT_EQ(keys.size(), 4u) << ::testing::PrintToString(keys);
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_NEAR(keys[i], static_cast<double>(i), 1.0 / 30 + 0.001)
            << ::testing::PrintToString(keys);
    }
    // A player seeking to a time shows the picture that was there, also near the end.
    for (const double seconds : {0.5, 2.2, 3.3}) {
        const auto shown = decodeFrameRgb(asked.path, seconds);
        // Three bytes a pixel. A short or empty result has to stop the test before pixelAt reads
        // from it.
        ASSERT_EQ(shown.size(), 320u * 240 * 3) << seconds;
        EXPECT_TRUE(near(pixelAt(shown, 320, 160, 120), kRedRgb)) << seconds;
    }
}

TEST_F(X11StillRecordingTest, AnAreaThatChangesAllTheTimeKeepsEveryFrame) {
    const CaptureArea area{400, 600, 320, 240};
    ColourWindow window(area.x, area.y, area.width, area.height, kRed);
    ASSERT_TRUE(window.ok());
    const RecordingOptions asked = options(area);
    std::unique_ptr<Recorder> recorder;
    {
        // A repaint every 8 ms gives about four in each slot of 33 ms. The inner block ends the
        // cycle only after the recorder has stopped, so the recording has no still tail.
        const ColourCycle changing(window, {kRed, kBlue}, 8ms);
        recorder = Recorder::start(asked);
        std::this_thread::sleep_for(2s);
        recorder->stop();
    }
    const RecorderStats stats = recorder->stats();
    // A slot may now and then fall between two repaints of a busy machine, not more.
    EXPECT_LE(stats.stillSlots, 3);
    // Two seconds hold about 60 slots. Missed slots are added in, so a machine too slow to grab
    // each one doesn't fail here.
    EXPECT_GE(stats.frames + stats.missedSlots, 55);
    EXPECT_LE(stats.repeatedFrames, 3);
    const auto facts = probeMedia(asked.path);
    ASSERT_NE(facts.video(), nullptr);
    EXPECT_EQ(facts.video()->frames, stats.frames);
    EXPECT_EQ(facts.video()->frameRate, "30/1");
}

TEST_F(X11StillRecordingTest, ThePointerMovingOverTheAreaCountsOnlyWhenItIsRecorded) {
    const CaptureArea area{900, 300, 320, 240};
    ColourWindow window(area.x, area.y, area.width, area.height, kBlue);
    ASSERT_TRUE(window.ok());
    for (const bool cursor : {true, false}) {
        RecordingOptions asked = options(area, cursor ? "cursor.mp4" : "no-cursor.mp4");
        asked.cursor = cursor;
        RecorderStats stats;
        {
            // The sweep runs from x 940 to 1140 at y 400, inside the area of 900 to 1220 by 300 to
            // 540. It starts before the recorder and outlives it, so the pointer moves during the
            // whole recording.
            const PointerSweep sweep(area.x + 40, area.y + 100, 200);
            auto recorder = Recorder::start(asked);
            std::this_thread::sleep_for(2s);
            recorder->stop();
            stats = recorder->stats();
        }
        if (cursor) {
            // Of about 60 slots, at least 40 must be grabbed with the cursor on and at most 6 with
            // it off, so the two cases can't be confused.
            EXPECT_GE(grabbed(stats), 40) << "a moving pointer is a moving picture";
            EXPECT_LE(stats.stillSlots, 10);
        } else {
            EXPECT_LE(grabbed(stats), 6) << "an unseen pointer changes nothing";
            EXPECT_GE(stats.stillSlots, 30);
        }
    }
}

TEST_F(X11StillRecordingTest, ThePointerMovingElsewhereLeavesTheAreaStill) {
    const CaptureArea area{100, 100, 200, 150};
    ColourWindow window(area.x, area.y, area.width, area.height, kBlue);
    ASSERT_TRUE(window.ok());
    RecordingOptions asked = options(area);
    // With the cursor left out, the area would stay still wherever the pointer went, and the test
    // would show nothing.
    asked.cursor = true;
    // Stays between x 1000 and 1300 at y 800, far from the area, which ends at 300 by 250.
    const PointerSweep sweep(1000, 800, 300);
    auto recorder = Recorder::start(asked);
    std::this_thread::sleep_for(2s);
    recorder->stop();
    EXPECT_LE(grabbed(recorder->stats()), 6);
    EXPECT_GE(recorder->stats().stillSlots, 30);
}

TEST_F(X11StillRecordingTest, ANewOverlayIsRecordedAtOnceOnAStillArea) {
    const CaptureArea area{100, 500, 200, 200};
    ColourWindow window(area.x, area.y, area.width, area.height, kBlue);
    ASSERT_TRUE(window.ok());
    const RecordingOptions asked = options(area);
    auto recorder = Recorder::start(asked);
    std::this_thread::sleep_for(300ms);
    // One opaque red pixel stretched over the whole area.
    const std::vector<uint8_t> red{0xD0, 0x20, 0x20, 0xFF};
    // Nothing here turns blending on, so the red expected at 0.5 has to come from this call alone.
    recorder->setOverlay(red, 1, 1);
    std::this_thread::sleep_for(500ms);
    recorder->setOverlayBlending(false);
    std::this_thread::sleep_for(400ms);
    recorder->stop();
    // Well before the next timed frame at one second: the overlay and its end are changes.
    const struct {
        double seconds;
        // The overlay comes at about 0.3 seconds and ends at about 0.8, so the samples fall before
        // it, twice within it and after it. Had it waited for the timed frame, 0.5 would still be
        // blue.
        Rgb colour;
    } shown[] = {{0.2, kBlueRgb}, {0.5, kRedRgb}, {0.75, kRedRgb}, {1.05, kBlueRgb}};
    for (const auto& s : shown) {
        const auto frame = decodeFrameRgb(asked.path, s.seconds);
        ASSERT_EQ(frame.size(), 200u * 200 * 3) << s.seconds;
        EXPECT_TRUE(near(pixelAt(frame, 200, 100, 100), s.colour))
            << s.seconds << ": " << describe(pixelAt(frame, 200, 100, 100));
    }
}

TEST_F(X11StillRecordingTest, AChangeAfterAStillStretchReachesTheFileWithoutWaitingForMore) {
    const CaptureArea area{700, 700, 160, 120};
    ColourWindow window(area.x, area.y, area.width, area.height, kRed);
    ASSERT_TRUE(window.ok());
    const RecordingOptions asked = options(area);
    auto recorder = Recorder::start(asked);
    std::this_thread::sleep_for(1300ms);
    window.fill(kBlue);
    // The encoder holds frames back; they are pushed out and written while the area stays still.
    std::this_thread::sleep_for(1200ms);
    // What a crash would leave now.
    const std::string copy = (folder_ / "copy.mp4").string();
    // Copied before stop, so the file must be readable while recording goes on; after stop, the
    // frames written at the end would hide a delay.
    std::filesystem::copy_file(asked.path, copy);
    recorder->stop();
    const auto frames = recorder_test::frameColours(copy);
    ASSERT_FALSE(frames.empty());
    // The repaint comes about 1.3 seconds in and the copy is taken at about 2.5. The last frame in
    // the copy must be blue and start no more than about 0.6 seconds after the repaint.
    EXPECT_GE(frames.back().seconds, 1.3);
    EXPECT_LE(frames.back().seconds, 1.9);
    const Rgb last{frames.back().r, frames.back().g, frames.back().b};
    EXPECT_TRUE(near(last, kBlueRgb)) << describe(last);
}

}  // namespace
}  // namespace pictavo::recorder
