#include <gtest/gtest.h>

#include "recorder/engine/frame_clock.h"
#include "recorder/engine/keyframe_schedule.h"
#include "recorder/engine/pause_clock.h"
#include "recorder/engine/refresh_schedule.h"
#include "recorder/engine/video_encoder.h"

namespace pictavo::recorder {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

TEST(KeyframeSchedule, PlacesKeyFramesOnATimeGridWhateverFramesGoMissing) {
    KeyframeSchedule schedule(2s);
    // Frames at 10 fps with a hole from 1.5 s to 4.3 s; key frames fall due at 0, 2, 4, 6 s.
    std::vector<int64_t> keys;
    for (int64_t ms = 0; ms <= 7000; ms += 100) {
        if (ms > 1500 && ms < 4300) {
            continue;
        }
        if (schedule.isKeyframe(std::chrono::milliseconds(ms))) {
            keys.push_back(ms);
        }
    }
    // The frame at 4.3 s is the first past both 2 s and 4 s: one key frame, and 6 s stays on grid.
    EXPECT_EQ(keys, (std::vector<int64_t>{0, 4300, 6000}));
}

TEST(KeyframeSchedule, TakesIntervalsBelowOneSecondAsOneSecond) {
    KeyframeSchedule schedule(0s);
    EXPECT_TRUE(schedule.isKeyframe(0us));
    EXPECT_FALSE(schedule.isKeyframe(999'999us));
    EXPECT_TRUE(schedule.isKeyframe(1'000'000us));
}

TEST(RefreshSchedule, AsksForAFrameEverySecondAndAtEachKeyFrameTime) {
    const struct {
        int keyframeSeconds;
        std::vector<int64_t> framesMs;  // frames already in the file
        int64_t askedMs;
        bool due;
    } cases[] = {
        {2, {}, 0, true},            // the first frame
        {2, {0}, 33, false},         // still
        {2, {0}, 999, false},        // still, not yet a second
        {2, {0}, 1000, true},        // a second since the last frame
        {2, {0, 300}, 1200, false},  // a second since the start, not since the last frame
        {2, {0, 1500}, 2000, true},  // the key-frame time at 2 s
        {2, {0, 1000, 2000}, 2999, false},
        {5, {0, 1000, 2000, 3000}, 3400, false},
        {5, {0, 4600}, 5000, true},  // the key-frame time at 5 s
        {0, {0, 700}, 1000, true},   // an interval below a second is a second: 1 s is one
        {0, {0, 1000}, 1999, false},
        {3, {0, 2500}, 2900, false},
        {3, {0, 2500}, 3001, true},  // past 3 s, less than a second since 2.5 s
    };
    for (const auto& c : cases) {
        RefreshSchedule schedule{std::chrono::seconds(c.keyframeSeconds)};
        for (const int64_t ms : c.framesMs) {
            schedule.frameAt(std::chrono::milliseconds(ms));
        }
        EXPECT_EQ(schedule.due(std::chrono::milliseconds(c.askedMs)), c.due)
            << "interval " << c.keyframeSeconds << " s, asked at " << c.askedMs << " ms after "
            << ::testing::PrintToString(c.framesMs);
    }
}

TEST(CrfForQuality, MapsQualityOntoFiftyOneDownToTenAndNeverZero) {
    const struct {
        int quality;
        double crf;
    } cases[] = {{1, 51.0}, {100, 10.0}, {50, 51.0 - 49.0 * 41.0 / 99.0}, {0, 51.0}, {150, 10.0}};
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(crfForQuality(c.quality), c.crf) << "quality " << c.quality;
    }
}

TEST(VideoEncoderConfig, ResolvesSizeCodecAndAnAutomaticBitrate) {
    RecordingOptions options;
    options.area = {10, 20, 1001, 701};
    options.fps = 60;
    options.outputHeight = 360;
    const VideoEncoderConfig scaled = VideoEncoderConfig::from(options);
    EXPECT_EQ(scaled.size, (VideoSize{514, 360}));
    EXPECT_EQ(scaled.codec, "h264");
    EXPECT_EQ(scaled.bitrateKbps, automaticBitrateKbps(scaled.size, 60, "h264"));

    options.bitrateKbps = 4000;
    options.codec = "hevc";
    options.outputHeight = 0;
    const VideoEncoderConfig asked = VideoEncoderConfig::from(options);
    EXPECT_EQ(asked.size, (VideoSize{1002, 702}));
    EXPECT_EQ(asked.codec, "hevc");
    EXPECT_EQ(asked.bitrateKbps, 4000);
}

TEST(FrameClock, ServesSlotsOnTimeAndSkipsTheOnesItFellBehindOn) {
    const Clock::time_point origin{};
    const FrameClock clock(origin, 30);
    const auto slot = [&](int64_t n) { return clock.due(n); };
    EXPECT_EQ(slot(30) - origin, 1s);

    const struct {
        int64_t last;
        Clock::duration now;
        int64_t index;
        int64_t missed;
    } cases[] = {
        {-1, 0ns, 0, 0},                        // the first slot is due at once
        {0, 10ms, 1, 0},                        // ahead: wait for slot 1
        {0, slot(1) - origin, 1, 0},            // exactly due
        {0, slot(3) - origin + 1ms, 3, 2},      // late: serve 3, slots 1 and 2 missed
        {5, slot(5) - origin + 40ms, 6, 0},     // one slot late only: no miss
        {9, slot(100) - origin - 1ns, 99, 89},  // just before slot 100
    };
    for (const auto& c : cases) {
        const FrameClock::Slot next = clock.next(c.last, origin + c.now);
        EXPECT_EQ(next.index, c.index) << "after " << c.last;
        EXPECT_EQ(next.missed, c.missed) << "after " << c.last;
        EXPECT_EQ(next.due, slot(c.index));
    }
}

TEST(FrameClock, KeepsExactTimesOverLongRecordings) {
    const Clock::time_point origin{};
    const FrameClock clock(origin, 60);
    EXPECT_EQ(clock.due(60 * 3600) - origin, 3600s);
    EXPECT_EQ(clock.due(1) - origin, 16'666'666ns);
}

TEST(PauseClock, CutsPausedTimeFromTheFileTimeline) {
    const Clock::time_point origin{};
    PauseClock pauses(origin);
    EXPECT_EQ(pauses.fileTime(origin + 500ms), 500ms);
    pauses.pause(origin + 1s);
    pauses.pause(origin + 1500ms);  // repeated: ignored
    EXPECT_TRUE(pauses.paused());
    pauses.resume(origin + 3s);
    pauses.resume(origin + 4s);  // repeated: ignored
    EXPECT_FALSE(pauses.paused());
    EXPECT_EQ(pauses.fileTime(origin + 3100ms), 1100ms);
    // A slot that fell due during the pause lands at the resume, never before earlier frames.
    EXPECT_EQ(pauses.fileTime(origin + 2500ms), 1000ms);
    pauses.pause(origin + 5s);
    pauses.resume(origin + 5500ms);
    EXPECT_EQ(pauses.fileTime(origin + 6s), 3500ms);
}

}  // namespace
}  // namespace pictavo::recorder
