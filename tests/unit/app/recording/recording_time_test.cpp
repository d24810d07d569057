/*
 * Checks how an elapsed time becomes text: fractions of a second are cut off, hours appear only
 * once there are any, and negative times read as zero.
 */
#include "app/recording/recording_time.h"

#include <gtest/gtest.h>

namespace pictavo {
namespace {

using namespace std::chrono_literals;

TEST(RecordingTimeTest, ReadsMinutesAndSecondsThenHoursFromTheFirstHour) {
    // Pairs sit on both sides of each change: 3599999 ms is still 59:59, 3600 s is 1:00:00.
    const std::vector<std::pair<std::chrono::milliseconds, QString>> cases = {
        {0ms, "00:00"},
        {999ms, "00:00"},
        {7s, "00:07"},
        {7999ms, "00:07"},
        {59s, "00:59"},
        {60s, "01:00"},
        {10min + 5s, "10:05"},
        {3599s, "59:59"},
        {3599999ms, "59:59"},
        {3600s, "1:00:00"},
        {1h + 2min + 3s, "1:02:03"},
        {1h + 2min + 3s + 999ms, "1:02:03"},
        {10h + 59min + 59s, "10:59:59"},
        {-5s, "00:00"},
    };
    for (const auto& [elapsed, expected] : cases) {
        EXPECT_EQ(formatRecordingTime(elapsed), expected) << elapsed.count() << " ms";
    }
}

}  // namespace
}  // namespace pictavo
