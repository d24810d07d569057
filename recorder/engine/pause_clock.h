#pragma once

#include <chrono>

namespace pictavo::recorder {

// Maps capture times onto the file's timeline, from which paused time is cut so that a pause
// leaves no gap. Not thread-safe: the recorder guards it with the lock that also orders pausing
// against capturing.
class PauseClock {
public:
    using Clock = std::chrono::steady_clock;

    explicit PauseClock(Clock::time_point origin) : origin_(origin) {}

    bool paused() const { return paused_; }
    // Both ignore a repeated call.
    void pause(Clock::time_point at);
    void resume(Clock::time_point at);

    // A capture time on the file's timeline. A time from before the latest resume (a slot that
    // fell due during the pause) is moved to the resume, so the timeline never runs backwards.
    std::chrono::microseconds fileTime(Clock::time_point captured) const;

private:
    Clock::time_point origin_;
    Clock::duration pausedTotal_{0};
    Clock::time_point pausedAt_;
    Clock::time_point resumedAt_;
    bool paused_ = false;
};

}  // namespace pictavo::recorder
