#pragma once

#include <chrono>
#include <coroutine>
#include <functional>
#include <memory>

#include "core/async/timer_queue.h"

namespace pictavo {

// A pending one-shot timer. Destroying or cancelling the handle stops the callback from running;
// it is safe to outlive the scheduler.
class TimerHandle {
public:
    TimerHandle() = default;
    TimerHandle(std::weak_ptr<TimerQueue> queue, TimerQueue::Id id)
        : queue_(std::move(queue)), id_(id) {}
    TimerHandle(TimerHandle&& other) noexcept;
    TimerHandle& operator=(TimerHandle&& other) noexcept;
    TimerHandle(const TimerHandle&) = delete;
    TimerHandle& operator=(const TimerHandle&) = delete;
    ~TimerHandle() { cancel(); }

    void cancel();

private:
    std::weak_ptr<TimerQueue> queue_;
    TimerQueue::Id id_ = 0;
};

// The source of time and timers for everything that waits: the Qt event loop in the program,
// a hand-driven clock in tests, so that timed flows are checked exactly and without sleeping.
class Scheduler {
public:
    virtual ~Scheduler() = default;

    // Monotonic time since the scheduler was made.
    virtual std::chrono::milliseconds now() const = 0;
    // Runs `callback` once on the UI thread after `delay` (at once, on the next turn of the loop,
    // for a zero or negative delay).
    [[nodiscard]] virtual TimerHandle callAfter(std::chrono::milliseconds delay,
                                                std::function<void()> callback) = 0;
};

// `co_await delay(scheduler, 80ms)` suspends the coroutine for that long.
class DelayAwaiter {
public:
    DelayAwaiter(Scheduler& scheduler, std::chrono::milliseconds duration)
        : scheduler_(scheduler), duration_(duration) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> awaiting) {
        timer_ = scheduler_.callAfter(duration_, [awaiting] { awaiting.resume(); });
    }
    void await_resume() const noexcept {}

private:
    Scheduler& scheduler_;
    std::chrono::milliseconds duration_;
    TimerHandle timer_;
};

inline DelayAwaiter delay(Scheduler& scheduler, std::chrono::milliseconds duration) {
    return DelayAwaiter(scheduler, duration);
}

}  // namespace pictavo
