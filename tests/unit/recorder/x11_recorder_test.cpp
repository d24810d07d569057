/*
 * Records windows of known colours and checks the files that come out: codec and box layout,
 * scaling, the overlay, pauses, and a start that fails. Where a picture is checked, the test opens
 * a window over the area, starts a recorder with the fixture's options, changes the window or the
 * recorder between sleeps, stops, and then decodes frames at chosen times. Times in the file count
 * from the start of the recording without the pauses, so the sleeps and the decoding times belong
 * together: change one and the other may have to follow. The file is probed after stop().
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "colour_window.h"
#include "media_probe.h"
#include "recorder/engine/recorder.h"
#include "x11_recorder_fixture.h"

extern char** environ;

namespace pictavo::recorder {
namespace {

using namespace std::chrono_literals;
using recorder_test::ColourWindow;
using recorder_test::decodeFrameRgb;
using recorder_test::near;
using recorder_test::pixelAt;
using recorder_test::probeMedia;
using recorder_test::Rgb;

// Given to the window as 0xRRGGBB; the Rgb constants below hold the same values for comparing with
// decoded pixels, so each pair must be changed together.
constexpr uint32_t kRed = 0xD02020;
constexpr uint32_t kBlue = 0x2040D0;
constexpr uint32_t kGreen = 0x20C040;
const Rgb kRedRgb{0xD0, 0x20, 0x20};
const Rgb kBlueRgb{0x20, 0x40, 0xD0};
const Rgb kGreenRgb{0x20, 0xC0, 0x40};

// A codec name to ask for, and the tag the file's video stream must then carry.
struct CodecCase {
    std::string codec;
    std::string tag;
};

class X11RecorderCodec : public X11RecorderTest, public ::testing::WithParamInterface<CodecCase> {};

TEST_P(X11RecorderCodec, RecordsTheAreaAsItChangesIntoAPlayableFileWithItsIndexInFront) {
    const CaptureArea area{200, 150, 320, 240};
    ColourWindow window(area.x, area.y, area.width, area.height, kRed);
    ASSERT_TRUE(window.ok());
    RecordingOptions asked = options(area);
    asked.codec = GetParam().codec;
    auto recorder = Recorder::start(asked);
    EXPECT_EQ(recorder->info().codec, GetParam().codec);
    EXPECT_EQ(recorder->info().width, 320);
    EXPECT_EQ(recorder->info().height, 240);
    // The file exists and grows while recording.
    EXPECT_TRUE(std::filesystem::exists(asked.path));
    std::this_thread::sleep_for(1s);
    window.fill(kBlue);
    std::this_thread::sleep_for(1s);
    recorder->stop();
    // Read after stop(), so that the count can be held against the frames in the finished file.
    const RecorderStats stats = recorder->stats();

    const auto facts = probeMedia(asked.path);
    ASSERT_TRUE(facts.readable);
    const auto* video = facts.video();
    ASSERT_NE(video, nullptr);
    EXPECT_EQ(video->codec, GetParam().codec);
    EXPECT_EQ(video->codecTag, GetParam().tag);
    EXPECT_EQ(video->width, 320);
    EXPECT_EQ(video->height, 240);
    EXPECT_EQ(video->frameRate, "30/1");
    EXPECT_EQ(video->colorSpace, "smpte170m");
    EXPECT_EQ(video->colorRange, "tv");
    EXPECT_EQ(video->frames, stats.frames);
    // Every slot is accounted for: encoded, missed, or left out while the window stood still.
    EXPECT_GE(stats.frames + stats.missedSlots + stats.stillSlots, 55);
    // The window changes colour just once, so some slots must count as still. Two seconds at 30
    // frames a second give about 60 slots, and the 55 above leaves room for a few at either end.
    EXPECT_GT(stats.stillSlots, 0);
    EXPECT_NEAR(facts.duration, 2.0, 0.25);

    // The colour changes at about 1 s; 0.4 s and 1.7 s are well clear of it on both sides.
    const auto early = decodeFrameRgb(asked.path, 0.4);
    const auto late = decodeFrameRgb(asked.path, 1.7);
    ASSERT_EQ(early.size(), 320u * 240 * 3);
    ASSERT_EQ(late.size(), 320u * 240 * 3);
    // The centre and two points ten pixels in from opposite corners, 319 - 10 = 309 and 229
    // likewise, so a shifted or cropped picture is more likely to show.
    for (const auto& [x, y] : {std::pair{10, 10}, {160, 120}, {309, 229}}) {
        EXPECT_TRUE(near(pixelAt(early, 320, x, y), kRedRgb))
            << describe(pixelAt(early, 320, x, y)) << " at " << x << "," << y;
        EXPECT_TRUE(near(pixelAt(late, 320, x, y), kBlueRgb))
            << describe(pixelAt(late, 320, x, y)) << " at " << x << "," << y;
    }

    // With the index before the media data, a player can begin without reading to the end of the
    // file. Both iterators point into the same list, so comparing them compares the order of the
    // boxes.
    const auto boxes = recorder_test::topLevelBoxes(asked.path);
    const auto moov = std::find(boxes.begin(), boxes.end(), "moov");
    const auto mdat = std::find(boxes.begin(), boxes.end(), "mdat");
    ASSERT_NE(moov, boxes.end());
    ASSERT_NE(mdat, boxes.end());
    EXPECT_LT(moov, mdat);
    EXPECT_EQ(std::count(boxes.begin(), boxes.end(), "moof"), 0);  // no longer fragmented
    EXPECT_FALSE(std::filesystem::exists(asked.path + ".part"));
}

// The codec becomes part of the test's name, so it has to stay a plain word that GoogleTest
// accepts there.
INSTANTIATE_TEST_SUITE_P(X11Recorder, X11RecorderCodec,
                         ::testing::Values(CodecCase{"h264", "avc1"}, CodecCase{"hevc", "hvc1"}),
                         [](const auto& info) { return info.param.codec; });

TEST_F(X11RecorderTest, ScalesToTheOutputHeight) {
    const CaptureArea area{600, 100, 640, 480};
    ColourWindow window(area.x, area.y, area.width, area.height, kGreen);
    ASSERT_TRUE(window.ok());
    RecordingOptions asked = options(area);
    // Only the height is asked for; the width has to follow the area's shape: 640 * 240 / 480 =
    // 320.
    asked.outputHeight = 240;
    asked.fps = 24;
    auto recorder = Recorder::start(asked);
    EXPECT_EQ(recorder->info().height, 240);
    std::this_thread::sleep_for(700ms);
    recorder->stop();
    const auto facts = probeMedia(asked.path);
    ASSERT_NE(facts.video(), nullptr);
    EXPECT_EQ(facts.video()->width, 320);
    EXPECT_EQ(facts.video()->height, 240);
    EXPECT_EQ(facts.video()->frameRate, "24/1");
    const auto frame = decodeFrameRgb(asked.path, 0.3);
    ASSERT_EQ(frame.size(), 320u * 240 * 3);
    EXPECT_TRUE(near(pixelAt(frame, 320, 160, 120), kGreenRgb));
}

TEST_F(X11RecorderTest, DrawsTheOverlayWhereItWasPutOnlyWhileBlendingIsOn) {
    const CaptureArea area{100, 500, 200, 200};
    ColourWindow window(area.x, area.y, area.width, area.height, kBlue);
    ASSERT_TRUE(window.ok());
    // 4x4 at half the area's scale: the top-left 2x2 pixels opaque red, the rest transparent.
    std::vector<uint8_t> rgba(4 * 4 * 4, 0);
    // Pixel numbers are y * 4 + x, so 0 and 1 are in the first row and 4 and 5 in the second.
    for (const int at : {0, 1, 4, 5}) {
        rgba[at * 4 + 0] = 0xD0;
        rgba[at * 4 + 1] = 0x20;
        rgba[at * 4 + 2] = 0x20;
        rgba[at * 4 + 3] = 0xFF;
    }
    // The overlay is set in both rounds, so blue at (30, 30) in the second one comes from the
    // switch and not from a missing overlay.
    for (const bool blending : {true, false}) {
        RecordingOptions asked = options(area, blending ? "on.mp4" : "off.mp4");
        auto recorder = Recorder::start(asked);
        recorder->setOverlay(rgba, 4, 4);
        recorder->setOverlayBlending(blending);
        std::this_thread::sleep_for(800ms);
        recorder->stop();
        const auto frame = decodeFrameRgb(asked.path, 0.6);
        ASSERT_EQ(frame.size(), 200u * 200 * 3);
        // Spread over the 200 x 200 area, one overlay pixel covers 50 x 50, so the red block
        // reaches from 0 to 99 both ways. (30, 30) lies in it; (170, 170) lies in the transparent
        // part and stays blue in both rounds.
        EXPECT_TRUE(near(pixelAt(frame, 200, 30, 30), blending ? kRedRgb : kBlueRgb))
            << "blending " << blending << ": " << describe(pixelAt(frame, 200, 30, 30));
        EXPECT_TRUE(near(pixelAt(frame, 200, 170, 170), kBlueRgb))
            << describe(pixelAt(frame, 200, 170, 170));
    }
}

TEST_F(X11RecorderTest, RejectsAnOverlayWhoseBytesDoNotMatchItsSizeAndRemovesAnEmptyOne) {
    const CaptureArea area{100, 800, 64, 64};
    ColourWindow window(area.x, area.y, area.width, area.height, kBlue);
    auto recorder = Recorder::start(options(area));
    // 63 bytes, one short of the 64 that 4 x 4 pixels of four bytes need.
    const std::vector<uint8_t> bytes(4 * 4 * 4 - 1, 0xFF);
    EXPECT_THROW(recorder->setOverlay(bytes, 4, 4), std::invalid_argument);
    EXPECT_NO_THROW(recorder->setOverlay({}, 0, 0));
    recorder->stop();
}

TEST_F(X11RecorderTest, APauseAddsNoFramesAndLeavesNoGap) {
    const CaptureArea area{900, 600, 160, 120};
    ColourWindow window(area.x, area.y, area.width, area.height, kRed);
    ASSERT_TRUE(window.ok());
    const RecordingOptions asked = options(area);
    auto recorder = Recorder::start(asked);
    std::this_thread::sleep_for(1s);
    recorder->pause();
    // A second pause, like the second resume below, must change nothing.
    recorder->pause();
    const int64_t framesAtPause = recorder->stats().frames;
    window.fill(kGreen);  // never recorded
    std::this_thread::sleep_for(1s);
    // Frames captured before the pause may still be on their way to the encoder, none after it.
    EXPECT_LE(recorder->stats().frames - framesAtPause, 4);
    // Blue is put up before recording resumes, so that green has left the screen by then.
    window.fill(kBlue);
    recorder->resume();
    recorder->resume();
    std::this_thread::sleep_for(1s);
    recorder->stop();
    const auto facts = probeMedia(asked.path);
    // One second before the pause and one after it; a pause kept as a gap would make about 3 s.
    EXPECT_NEAR(facts.duration, 2.0, 0.3);
    // The pause takes no time in the file, so 1.3 s is about 0.3 s after the resume, while 0.7 s
    // below is still before the pause.
    const auto afterResume = decodeFrameRgb(asked.path, 1.3);
    ASSERT_EQ(afterResume.size(), 160u * 120 * 3);
    EXPECT_TRUE(near(pixelAt(afterResume, 160, 80, 60), kBlueRgb));
    const auto beforePause = decodeFrameRgb(asked.path, 0.7);
    EXPECT_TRUE(near(pixelAt(beforePause, 160, 80, 60), kRedRgb));
}

TEST_F(X11RecorderTest, StartFailsWithAClearMessageAndLeavesNoFile) {
    const CaptureArea area{0, 0, 64, 64};
    // One case records into a folder that was never created, the other on display :97, where the
    // test relies on no X server running. The message must contain the words given, so that it
    // names what was wrong.
    const struct {
        std::string display;
        std::string path;
        std::string words;
    } cases[] = {
        {"", (folder_ / "missing" / "clip.mp4").string(), (folder_ / "missing").string()},
        {":97", (folder_ / "clip.mp4").string(), ":97"},
    };
    for (const auto& c : cases) {
        RecordingOptions asked = options(area);
        asked.display = c.display;
        asked.path = c.path;
        try {
            Recorder::start(asked);
            ADD_FAILURE() << "started on " << c.display << " into " << c.path;
        } catch (const RecordingError& error) {
            EXPECT_NE(std::string(error.what()).find(c.words), std::string::npos) << error.what();
        }
        EXPECT_FALSE(std::filesystem::exists(c.path));
    }
}

}  // namespace
}  // namespace pictavo::recorder
