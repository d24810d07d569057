/*
 * Adds up the finished pauses and subtracts them from capture times, so the file's timeline closes
 * over each one.
 */
#include "recorder/engine/pause_clock.h"

#include <algorithm>

namespace pictavo::recorder {

void PauseClock::pause(Clock::time_point at) {
    if (paused_) {
        return;
    }
    paused_ = true;
    pausedAt_ = at;
}

void PauseClock::resume(Clock::time_point at) {
    if (!paused_) {
        return;
    }
    paused_ = false;
    const Clock::time_point end = std::max(at, pausedAt_);
    pausedTotal_ += end - pausedAt_;
    resumedAt_ = end;
}

std::chrono::microseconds PauseClock::fileTime(Clock::time_point captured) const {
    // Paused 10 s after the origin and resumed at 14 s, a slot due at 12 s counts as 14 and maps
    // to 10.
    const Clock::time_point at = std::max({captured, resumedAt_, origin_});
    return std::chrono::duration_cast<std::chrono::microseconds>(at - origin_ - pausedTotal_);
}

}  // namespace pictavo::recorder
