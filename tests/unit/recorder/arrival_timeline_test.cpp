#include "recorder/engine/arrival_timeline.h"

#include <gtest/gtest.h>

#include <vector>

namespace pictavo::recorder {
namespace {

using namespace std::chrono_literals;
using Clock = ArrivalTimeline::Clock;

// A rate of 1000 frames a second makes a frame one millisecond.
constexpr int kRate = 1000;
const Clock::time_point kT0{};

struct Block {
    std::chrono::milliseconds arrival;
    int64_t frames;
    std::chrono::milliseconds expectedStart;
};

struct TimelineCase {
    const char* name;
    std::chrono::seconds window;
    std::vector<Block> blocks;
};

class ArrivalTimelinePlacement : public testing::TestWithParam<TimelineCase> {};

TEST_P(ArrivalTimelinePlacement, PlacesEachBlock) {
    const TimelineCase& c = GetParam();
    ArrivalTimeline timeline(kRate, c.window);
    for (size_t i = 0; i < c.blocks.size(); ++i) {
        const Block& block = c.blocks[i];
        EXPECT_EQ(timeline.place(kT0 + block.arrival, block.frames), kT0 + block.expectedStart)
            << "block " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(
    ArrivalTimeline, ArrivalTimelinePlacement,
    testing::Values(
        // Blocks of 20 frames, each arriving as its last sample is captured.
        TimelineCase{"OnTimeBlocksFollowEachOther",
                     20s,
                     {{120ms, 20, 100ms}, {140ms, 20, 120ms}, {160ms, 20, 140ms}}},
        // The first blocks came 30 and 15 ms late; the third, on time, shows it, and a late
        // fourth keeps its counted place.
        TimelineCase{
            "LateFirstBlocksAreCorrectedByAPromptOne",
            20s,
            {{150ms, 20, 130ms}, {155ms, 20, 135ms}, {160ms, 20, 140ms}, {190ms, 20, 160ms}}},
        // Late blocks never pull the timeline later while an earlier bound is in the window.
        TimelineCase{"LateBlocksDontMoveIt",
                     20s,
                     {{20ms, 20, 0ms}, {90ms, 20, 20ms}, {95ms, 20, 40ms}, {100ms, 20, 60ms}}},
        // The server sent two seconds at once; they were captured before they came.
        TimelineCase{"ALongBlockEndsAtItsArrival", 20s, {{2000ms, 2000, 0ms}}},
        // Once the prompt first block leaves the window, the best of the later ones sets the
        // pace: a sound card whose clock runs slow is followed.
        TimelineCase{"ABoundOutsideTheWindowIsForgotten",
                     1s,
                     {{20ms, 20, 0ms}, {900ms, 20, 20ms}, {1500ms, 20, 900ms}}}),
    [](const testing::TestParamInfo<TimelineCase>& info) { return info.param.name; });

}  // namespace
}  // namespace pictavo::recorder
