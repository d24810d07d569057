#include <gtest/gtest.h>

#include "recorder/engine/frame_clock.h"
#include "recorder/engine/keyframe_schedule.h"
#include "recorder/engine/pause_clock.h"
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
