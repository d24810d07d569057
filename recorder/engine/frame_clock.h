#pragma once

#include <chrono>
#include <cstdint>

namespace pictavo::recorder {

// The capture schedule: slot n is due at origin + n / fps on the steady clock. A capture that
// falls behind skips the slots it missed instead of catching up with a burst of frames.
class FrameClock {
public:
    using Clock = std::chrono::steady_clock;

    struct Slot {
        int64_t index = 0;
        Clock::time_point due;  // when the slot's frame belongs on the timeline
        int64_t missed = 0;     // slots passed over to reach this one
    };

    FrameClock(Clock::time_point origin, int fps);

    Clock::time_point origin() const { return origin_; }
    Clock::time_point due(int64_t index) const;

    // The slot to serve after `last` (-1 before the first) at `now`: the next one when it is
    // still ahead (wait for its due time), otherwise the latest one already due, counting the
    // ones in between as missed.
    Slot next(int64_t last, Clock::time_point now) const;

private:
    Clock::time_point origin_;
    int fps_;
};

}  // namespace pictavo::recorder
