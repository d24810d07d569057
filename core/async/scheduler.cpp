/*
 * Passes a pending timer from handle to handle, with id 0 marking one that holds none.
 */
#include "core/async/scheduler.h"

#include <utility>

namespace pictavo {

TimerHandle::TimerHandle(TimerHandle&& other) noexcept
    : queue_(std::move(other.queue_)), id_(std::exchange(other.id_, 0)) {}

TimerHandle& TimerHandle::operator=(TimerHandle&& other) noexcept {
    if (this != &other) {
        // Without this, the timer held so far would stay queued with no handle to stop it.
        cancel();
        queue_ = std::move(other.queue_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void TimerHandle::cancel() {
    if (id_ == 0) {
        return;
    }
    if (const auto queue = queue_.lock()) {
        queue->cancel(id_);
    }
    id_ = 0;
    queue_.reset();
}

}  // namespace pictavo
