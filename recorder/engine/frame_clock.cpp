#include "recorder/engine/frame_clock.h"

#include <algorithm>

namespace pictavo::recorder {

FrameClock::FrameClock(Clock::time_point origin, int fps)
    : origin_(origin), fps_(std::max(1, fps)) {}

FrameClock::Clock::time_point FrameClock::due(int64_t index) const {
    // Computed from the origin each time so that rounding never accumulates.
    return origin_ + std::chrono::duration_cast<Clock::duration>(
                         std::chrono::nanoseconds(index * 1'000'000'000 / fps_));
}

FrameClock::Slot FrameClock::next(int64_t last, Clock::time_point now) const {
    const int64_t following = last + 1;
    if (now < due(following)) {
        return {following, due(following), 0};
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::nanoseconds>(now - origin_);
    int64_t latest = elapsed.count() * fps_ / 1'000'000'000;
    // Integer division may land one slot early or late of the exact boundary; settle on due <= now.
    while (due(latest + 1) <= now) {
        ++latest;
    }
    while (latest > following && due(latest) > now) {
        --latest;
    }
    latest = std::max(latest, following);
    return {latest, due(latest), latest - following};
}

}  // namespace pictavo::recorder
