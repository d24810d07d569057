/*
 * Checks that liesOnScreen accepts an area only when it is not empty and all of it is within a
 * 1920 by 1080 screen. The cases go from areas that just fit, through those one pixel out, to
 * values at the limits of int.
 */
#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>

#include "recorder/engine/recording_options.h"

namespace pictavo::recorder {
namespace {

// With kMin these are the extremes at which adding a position and a size in int goes wrong.
constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();
constexpr int kScreenWidth = 1920;
constexpr int kScreenHeight = 1080;

struct AreaCase {
    std::string name;
    CaptureArea area;
    bool onScreen = false;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe a failing case, so it
// must stay in the namespace of AreaCase.
void PrintTo(const AreaCase& c, std::ostream* out) {
    *out << c.name << " (" << c.area.width << "x" << c.area.height << " at " << c.area.x << ","
         << c.area.y << ")";
}

class CaptureAreaOnScreen : public testing::TestWithParam<AreaCase> {};

TEST_P(CaptureAreaOnScreen, IsTakenOnlyWhenWhollyInside) {
    EXPECT_EQ(liesOnScreen(GetParam().area, kScreenWidth, kScreenHeight), GetParam().onScreen);
}

// A left edge of 1911 with width 10 ends at 1921, one too many. Comparing only the end with the
// screen isn't enough: 100 plus the smallest int is negative and so below 1920, yet that width
// must be refused.
INSTANTIATE_TEST_SUITE_P(
    CaptureArea, CaptureAreaOnScreen,
    testing::Values(
        AreaCase{"TheWholeScreen", {0, 0, kScreenWidth, kScreenHeight}, true},
        AreaCase{"TheLastPixel", {kScreenWidth - 1, kScreenHeight - 1, 1, 1}, true},
        AreaCase{"OnePixelPastTheRightEdge", {kScreenWidth - 9, 0, 10, 10}, false},
        AreaCase{"OnePixelPastTheBottomEdge", {0, kScreenHeight - 9, 10, 10}, false},
        AreaCase{"OnePixelLeftOfTheScreen", {-1, 0, 10, 10}, false},
        AreaCase{"OnePixelAboveTheScreen", {0, -1, 10, 10}, false},
        AreaCase{"Empty", {10, 10, 0, 10}, false},
        // x + width and y + height beyond what an int holds must not wrap round to a small sum.
        AreaCase{"RightEndBeyondTheIntRange", {2147483600, 0, 1000, 10}, false},
        AreaCase{"BottomEndBeyondTheIntRange", {0, 2147483600, 10, 1000}, false},
        AreaCase{"LargestLeftAndWidth", {kMax, 0, kMax, 10}, false},
        AreaCase{"LargestTopAndHeight", {0, kMax, 10, kMax}, false},
        AreaCase{"LargestWidth", {1, 0, kMax, 10}, false},
        AreaCase{"LargestHeight", {0, 1, 10, kMax}, false},
        AreaCase{"SmallestLeftWithTheLargestWidth", {kMin, 0, kMax, 10}, false},
        AreaCase{"SmallestTopWithTheLargestHeight", {0, kMin, 10, kMax}, false},
        AreaCase{"SmallestLeftAndTop", {kMin, kMin, 100, 100}, false},
        AreaCase{"SmallestWidth", {100, 0, kMin, 10}, false},
        AreaCase{"SmallestHeight", {0, 100, 10, kMin}, false}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace pictavo::recorder
