#include "recorder/engine/keyframe_schedule.h"

#include <algorithm>

namespace pictavo::recorder {

KeyframeSchedule::KeyframeSchedule(std::chrono::seconds interval)
    : interval_(std::max(interval, std::chrono::seconds(1))) {}

bool KeyframeSchedule::isKeyframe(std::chrono::microseconds frameTime) {
    if (frameTime < next_) {
        return false;
    }
    // Stay on the grid: a late key frame does not push the following ones back.
    while (next_ <= frameTime) {
        next_ += interval_;
    }
    return true;
}

}  // namespace pictavo::recorder
