/*
 * Decides from the time of the last written frame alone whether an unchanged screen needs another
 * one.
 */
#include "recorder/engine/refresh_schedule.h"

#include <algorithm>

namespace pictavo::recorder {

namespace {

constexpr std::chrono::microseconds kLongestStill = std::chrono::seconds(1);

}  // namespace

RefreshSchedule::RefreshSchedule(std::chrono::seconds keyframeInterval)
    : keyframeInterval_(std::max(keyframeInterval, std::chrono::seconds(1))) {}

bool RefreshSchedule::due(std::chrono::microseconds fileTime) const {
    if (!last_) {
        return true;
    }
    // A key-frame time lies between the last frame and this one.
    const bool keyframeTime = fileTime / keyframeInterval_ > *last_ / keyframeInterval_;
    // With a 2 s interval and a last frame at 1.9 s, 2.0 s is due after only 0.1 s, because the
    // quotient goes from 0 to 1.
    return keyframeTime || fileTime - *last_ >= kLongestStill;
}

void RefreshSchedule::frameAt(std::chrono::microseconds fileTime) {
    last_ = fileTime;
}

}  // namespace pictavo::recorder
