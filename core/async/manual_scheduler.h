#pragma once

#include <memory>

#include "core/async/scheduler.h"

namespace pictavo {

// A clock that moves only when told to. Timers fire inside advance(), in due order, with now()
// set to each one's due time, so what a callback sees is what it would see in real time.
class ManualScheduler : public Scheduler {
public:
    ManualScheduler();

    std::chrono::milliseconds now() const override { return now_; }
    TimerHandle callAfter(std::chrono::milliseconds delay, std::function<void()> callback) override;

    void advance(std::chrono::milliseconds duration);
    // Fires what is due now (zero-delay timers) without moving the clock.
    void runDue() { advance(std::chrono::milliseconds(0)); }
    std::size_t pendingTimers() const { return queue_->size(); }

private:
    std::shared_ptr<TimerQueue> queue_;
    std::chrono::milliseconds now_{0};
};

}  // namespace pictavo
