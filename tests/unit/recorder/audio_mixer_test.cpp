/*
 * Feeds blocks of sound with estimated start frames to the mixer and checks which frames come out
 * of mix(). Positions count frames from the origin of the timeline, and each mix(until) returns
 * what lies between the end of the previous mix and `until`, less any paused stretch. A block
 * therefore has to be delivered before the mix that covers its frames. The sample values are sums
 * of powers of two, which floats hold exactly, so results are compared with plain equality.
 */
#include "recorder/engine/audio_mixer.h"

#include <gtest/gtest.h>

#include <vector>

namespace pictavo::recorder {
namespace {

// In frames: how far mixing may stay behind now while it waits for a source.
constexpr int64_t kMaxLag = 100;
// In frames: an estimate 2 away from the counted position is ignored below, while one 25 or 30
// away moves the source.
constexpr int64_t kResync = 20;

// `frames` stereo frames of one value on both channels.
std::vector<float> block(int64_t frames, float value) {
    // Samples are interleaved, two floats to a frame.
    return std::vector<float>(static_cast<size_t>(frames * 2), value);
}

// The left channel of a mix, one value per frame, for readable expectations.
std::vector<float> left(const std::vector<float>& mixed) {
    std::vector<float> out;
    for (size_t i = 0; i < mixed.size(); i += 2) {
        out.push_back(mixed[i]);
    }
    return out;
}

// The start is in frames and may be negative, for sound captured before the origin.
struct Delivery {
    int source;
    int64_t estimatedStart;
    int64_t frames;
    float value;
};

// `expected` holds one value for each frame from 0 to `until`, silence included.
struct PlacementCase {
    const char* name;
    int sources;
    std::vector<Delivery> deliveries;
    int64_t until;
    std::vector<float> expected;
};

class AudioMixerPlacement : public testing::TestWithParam<PlacementCase> {};

// Everything is delivered before the single mix. The mix must reach `until` even where the sources
// gave less, with silence for the rest.
TEST_P(AudioMixerPlacement, PlacesBlocksOnTheTimeline) {
    const PlacementCase& c = GetParam();
    AudioMixer mixer(c.sources, kMaxLag, kResync);
    for (const Delivery& d : c.deliveries) {
        mixer.deliver(d.source, d.estimatedStart, block(d.frames, d.value));
    }
    const std::vector<float> mixed = mixer.mix(c.until);
    EXPECT_EQ(left(mixed), c.expected);
    EXPECT_EQ(mixer.mixedUntil(), c.until);
}

// In JitterIsCountedAway the first block fills frames 1 and 2, so the count stands at 3; the
// estimate 5 is within the tolerance and the block goes to 3. In EarlierEstimateMovesTheSourceBack
// the count is 30 and the estimate 5, so the block goes to 5 and the old sound from there on is
// discarded, which leaves frame 7 silent.
INSTANTIATE_TEST_SUITE_P(
    AudioMixer, AudioMixerPlacement,
    testing::Values(
        PlacementCase{"LateFirstBlockKeepsItsPlace",
                      1,
                      {{0, 3, 4, 0.5f}},
                      8,
                      {0, 0, 0, 0.5f, 0.5f, 0.5f, 0.5f, 0}},
        PlacementCase{"BlockBeforeTheOriginIsCut", 1, {{0, -2, 4, 0.5f}}, 4, {0.5f, 0.5f, 0, 0}},
        // The second block's estimate is 2 late; counting keeps the sound contiguous.
        PlacementCase{"JitterIsCountedAway",
                      1,
                      {{0, 1, 2, 0.25f}, {0, 5, 2, 0.5f}},
                      6,
                      {0, 0.25f, 0.25f, 0.5f, 0.5f, 0}},
        // The server dropped 30 frames: silence fills the gap, the rest keeps its time.
        PlacementCase{"DropoutLeavesSilence",
                      1,
                      {{0, 0, 2, 0.25f}, {0, 32, 2, 0.5f}},
                      34,
                      {0.25f, 0.25f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,    0,
                       0,     0,     0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.5f, 0.5f}},
        // A better estimate 25 frames earlier than the count: the queued tail gives way.
        PlacementCase{"EarlierEstimateMovesTheSourceBack",
                      1,
                      {{0, 0, 30, 0.25f}, {0, 5, 2, 0.5f}},
                      8,
                      {0.25f, 0.25f, 0.25f, 0.25f, 0.25f, 0.5f, 0.5f, 0}},
        PlacementCase{"TwoSourcesAreSummed",
                      2,
                      {{0, 0, 4, 0.25f}, {1, 2, 4, 0.5f}},
                      6,
                      {0.25f, 0.25f, 0.75f, 0.75f, 0.5f, 0.5f}},
        PlacementCase{"SumsAreClipped",
                      2,
                      {{0, 0, 3, 0.75f}, {1, 0, 3, 0.75f}, {0, 3, 1, -0.75f}, {1, 3, 1, -0.5f}},
                      4,
                      {1, 1, 1, -1}}),
    [](const testing::TestParamInfo<PlacementCase>& info) { return info.param.name; });

// The first mix passes frames 0 to 3 as silence. The block covers 2 to 5, so its first two frames
// are lost and only 4 and 5 are heard.
TEST(AudioMixer, DataForFramesAlreadyMixedIsDropped) {
    AudioMixer mixer(1, kMaxLag, kResync);
    EXPECT_EQ(left(mixer.mix(4)), (std::vector<float>{0, 0, 0, 0}));
    mixer.deliver(0, 2, block(4, 0.5f));
    EXPECT_EQ(left(mixer.mix(8)), (std::vector<float>{0.5f, 0.5f, 0, 0}));
}

// The resume frame is the first one kept again: pausing at 2 and resuming at 5 removes 2, 3 and 4.
// A resume beyond the mixed end, as in 7 to 20, removes just what lies before that end.
TEST(AudioMixer, PauseCutsItsTimeOutOfTheTrack) {
    struct Case {
        int64_t pause;
        int64_t resume;
        std::vector<float> expected;
    };
    const std::vector<Case> cases{
        {2, 5, {0, 1, 5, 6, 7}},
        {0, 8, {}},
        {7, 20, {0, 1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        AudioMixer mixer(1, kMaxLag, kResync);
        std::vector<float> ramp;
        // Each frame gets a value of its own, so the result shows which frames were cut and not
        // only how many.
        for (int i = 0; i < 8; ++i) {
            ramp.insert(ramp.end(), {static_cast<float>(i) / 8, static_cast<float>(i) / 8});
        }
        mixer.deliver(0, 0, ramp);
        mixer.pause(c.pause);
        mixer.resume(c.resume);
        std::vector<float> expected;
        for (const float v : c.expected) {
            expected.push_back(v / 8);
        }
        EXPECT_EQ(left(mixer.mix(8)), expected) << c.pause << "-" << c.resume;
    }
}

// The first mix covers 0 to 5 and keeps 0 to 2. The pause is still open then, so the second mix,
// over 6 to 9, also loses 6 and 7.
TEST(AudioMixer, PauseAcrossTwoMixesIsCutFromBoth) {
    AudioMixer mixer(1, kMaxLag, kResync);
    mixer.deliver(0, 0, block(10, 0.5f));
    mixer.pause(3);
    EXPECT_EQ(mixer.mix(6).size(), 3u * 2);
    mixer.resume(8);
    EXPECT_EQ(left(mixer.mix(10)), (std::vector<float>{0.5f, 0.5f}));
}

TEST(AudioMixer, ReadyWaitsForTheSlowestSourceUpToTheLag) {
    AudioMixer mixer(2, kMaxLag, kResync);
    EXPECT_EQ(mixer.readyUntil(150), 50);  // no source started yet: wait the whole lag
    mixer.deliver(0, 0, block(140, 0));
    mixer.deliver(1, 0, block(120, 0));
    // Source 1 has come only to 120, which is later than the lag limit of 50, so it decides.
    EXPECT_EQ(mixer.readyUntil(150), 120);
    EXPECT_EQ(mixer.readyUntil(110), 110);  // never ahead of now
    EXPECT_EQ(mixer.readyUntil(400), 300);  // a stuck source is left behind after the lag
    // Every source must have reached the frame: source 0 is at 140, but source 1 stops at 120,
    // which itself counts as reached.
    EXPECT_FALSE(mixer.deliveredUntil(130));
    EXPECT_TRUE(mixer.deliveredUntil(120));
}

}  // namespace
}  // namespace pictavo::recorder
