#pragma once

#include <chrono>

#include "core/async/scheduler.h"

namespace pictavo {

// Recorded time: runs only between start() and stop(), on the scheduler's clock, so that a
// paused stretch does not count and tests drive it by hand.
class Stopwatch {
public:
    explicit Stopwatch(const Scheduler& scheduler) : scheduler_(scheduler) {}

    void start() {
        if (!running_) {
            running_ = true;
            startedAt_ = scheduler_.now();
        }
    }
    void stop() {
        if (running_) {
            banked_ += scheduler_.now() - startedAt_;
            running_ = false;
        }
    }
    std::chrono::milliseconds elapsed() const {
        return running_ ? banked_ + (scheduler_.now() - startedAt_) : banked_;
    }

private:
    const Scheduler& scheduler_;
    bool running_ = false;
    std::chrono::milliseconds startedAt_{0};
    std::chrono::milliseconds banked_{0};
};

}  // namespace pictavo
