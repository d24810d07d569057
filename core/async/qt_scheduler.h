#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <memory>

#include "core/async/scheduler.h"

namespace pictavo {

// Timers on the Qt event loop. One QTimer is armed for the earliest pending callback only, so an
// idle program with nothing scheduled never wakes up.
class QtScheduler : public Scheduler {
public:
    QtScheduler();
    ~QtScheduler() override;

    std::chrono::milliseconds now() const override;
    TimerHandle callAfter(std::chrono::milliseconds delay, std::function<void()> callback) override;

private:
    void rearm();
    void fire();

    std::shared_ptr<TimerQueue> queue_;
    QElapsedTimer clock_;
    QTimer timer_;
    bool firing_ = false;
};

}  // namespace pictavo
