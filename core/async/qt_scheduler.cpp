#include "core/async/qt_scheduler.h"

#include <algorithm>

#include "core/async/task.h"

namespace pictavo {

QtScheduler::QtScheduler() : queue_(std::make_shared<TimerQueue>()) {
    clock_.start();
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { fire(); });
    queue_->setOnChange([this] { rearm(); });
}

QtScheduler::~QtScheduler() {
    queue_->setOnChange({});
}

std::chrono::milliseconds QtScheduler::now() const {
    return std::chrono::milliseconds(clock_.elapsed());
}

TimerHandle QtScheduler::callAfter(std::chrono::milliseconds delay,
                                   std::function<void()> callback) {
    const auto due = now() + std::max(delay, std::chrono::milliseconds(0));
    return TimerHandle(queue_, queue_->add(due, std::move(callback)));
}

void QtScheduler::rearm() {
    if (firing_) {
        return;  // fire() re-arms once it has run everything that is due
    }
    const auto next = queue_->nextDue();
    if (!next) {
        timer_.stop();
        return;
    }
    timer_.start(std::max<std::chrono::milliseconds::rep>(0, (*next - now()).count()));
}

void QtScheduler::fire() {
    firing_ = true;
    // Only what was due when the timer fired runs now; callbacks that schedule at zero delay run
    // on the next turn of the loop, so a chain of them cannot starve the event loop.
    const auto time = now();
    while (auto entry = queue_->popDue(time)) {
        try {
            entry->second();
        } catch (...) {
            // A throwing timer must not take the event loop, and so the program, down.
            detail::reportDetachedFailure(std::current_exception());
        }
    }
    firing_ = false;
    rearm();
}

}  // namespace pictavo
