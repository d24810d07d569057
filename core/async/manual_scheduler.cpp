/*
 * Keeps time as a number that advance moves forward, running due callbacks on the caller's stack.
 */
#include "core/async/manual_scheduler.h"

#include <algorithm>

namespace pictavo {

ManualScheduler::ManualScheduler() : queue_(std::make_shared<TimerQueue>()) {}

TimerHandle ManualScheduler::callAfter(std::chrono::milliseconds delay,
                                       std::function<void()> callback) {
    const auto due = now_ + std::max(delay, std::chrono::milliseconds(0));
    return TimerHandle(queue_, queue_->add(due, std::move(callback)));
}

void ManualScheduler::advance(std::chrono::milliseconds duration) {
    const auto target = now_ + duration;
    // The queue is asked again after each callback, so a zero-delay timer added by one still runs
    // in this call.
    while (auto entry = queue_->popDue(target)) {
        now_ = std::max(now_, entry->first);
        entry->second();
    }
    now_ = target;
}

}  // namespace pictavo
