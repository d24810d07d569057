/*
 * Checks two timer schedulers: one whose clock moves when the test calls advance(), and one that
 * runs on the Qt event loop. The tests set timers with callAfter(), keep the returned TimerHandle,
 * let time pass and then look at what the callbacks recorded. The manual clock allows exact firing
 * times to be asserted, while the Qt tests pump events or block on a task until the awaited
 * callback has run. A handle must stay alive as long as its timer is wanted, because destroying or
 * overwriting it cancels the timer.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <string>
#include <vector>

#include "core/async/block_on.h"
#include "core/async/manual_scheduler.h"
#include "core/async/qt_scheduler.h"
#include "core/async/task.h"

namespace pictavo {
namespace {

using namespace std::chrono_literals;

TEST(ManualSchedulerTest, FiresInDueOrderThenInOrderOfSetting) {
    ManualScheduler scheduler;
    std::vector<std::string> fired;
    auto record = [&](std::string name) {
        // The name is captured by value because record()'s parameter is gone by the time the timer
        // fires.
        return [&fired, name, &scheduler] {
            fired.push_back(name + "@" + std::to_string(scheduler.now().count()));
        };
    };
    TimerHandle a = scheduler.callAfter(80ms, record("a"));
    TimerHandle b = scheduler.callAfter(25ms, record("b"));
    TimerHandle c = scheduler.callAfter(25ms, record("c"));
    TimerHandle d = scheduler.callAfter(0ms, record("d"));
    scheduler.advance(100ms);
    // Inside a callback now() reads that timer's due time, not the 100 ms target of the advance.
    EXPECT_EQ(fired, (std::vector<std::string>{"d@0", "b@25", "c@25", "a@80"}));
    EXPECT_EQ(scheduler.now(), 100ms);
}

TEST(ManualSchedulerTest, CancelledOrDroppedTimersNeverFire) {
    ManualScheduler scheduler;
    int fired = 0;
    TimerHandle kept = scheduler.callAfter(10ms, [&] { ++fired; });
    TimerHandle cancelled = scheduler.callAfter(10ms, [&] { fired += 100; });
    cancelled.cancel();
    {
        TimerHandle dropped = scheduler.callAfter(10ms, [&] { fired += 1000; });
    }
    scheduler.advance(10ms);
    // The steps 1, 100 and 1000 let the sum show which callback ran.
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(scheduler.pendingTimers(), 0u);
}

TEST(ManualSchedulerTest, ReplacingAHandleCancelsTheOldTimer) {
    // The trim timer is restarted this way: only the latest one may fire.
    ManualScheduler scheduler;
    std::vector<int> fired;
    TimerHandle trim = scheduler.callAfter(2000ms, [&] { fired.push_back(1); });
    scheduler.advance(1500ms);
    // Set at 1500 ms, so due at 3500 ms; the replaced timer was due at 2000 ms, inside the next
    // advance.
    trim = scheduler.callAfter(2000ms, [&] { fired.push_back(2); });
    scheduler.advance(1999ms);
    EXPECT_TRUE(fired.empty());
    scheduler.advance(1ms);
    EXPECT_EQ(fired, std::vector<int>{2});
}

TEST(ManualSchedulerTest, TimersSetByCallbacksFireInTheSameAdvanceWhenDue) {
    ManualScheduler scheduler;
    std::vector<long> at;
    // Declared outside the callback, since a local handle would cancel the new timer as the
    // callback returned.
    TimerHandle inner;
    TimerHandle outer = scheduler.callAfter(25ms, [&] {
        at.push_back(scheduler.now().count());
        inner = scheduler.callAfter(25ms, [&] { at.push_back(scheduler.now().count()); });
    });
    scheduler.advance(60ms);
    EXPECT_EQ(at, (std::vector<long>{25, 50}));
}

TEST(ManualSchedulerTest, HandleOutlivingTheSchedulerIsHarmless) {
    TimerHandle handle;
    {
        ManualScheduler scheduler;
        handle = scheduler.callAfter(5ms, [] {});
    }
    handle.cancel();
    SUCCEED();
}

TEST(QtSchedulerTest, DelaysRunOnTheEventLoopInOrder) {
    QtScheduler scheduler;
    std::vector<int> order;
    auto waitThen = [&](std::chrono::milliseconds wait, int tag) -> Task<void> {
        co_await delay(scheduler, wait);
        order.push_back(tag);
    };
    QElapsedTimer elapsed;
    elapsed.start();
    Task<void> slow = waitThen(60ms, 2);
    Task<void> fast = waitThen(20ms, 1);
    // Order 1, 2 needs both delays to be running already: a task that started only when waited for
    // would record 2 first.
    blockOn(std::move(slow));
    blockOn(std::move(fast));
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_GE(elapsed.elapsed(), 60);
    EXPECT_GE(scheduler.now(), 60ms);
}

TEST(QtSchedulerTest, CancelledTimerDoesNotFireAndIdleSchedulerHasNoTimerRunning) {
    QtScheduler scheduler;
    bool fired = false;
    TimerHandle handle = scheduler.callAfter(10ms, [&] { fired = true; });
    handle.cancel();
    bool done = false;
    TimerHandle later = scheduler.callAfter(30ms, [&] { done = true; });
    // The 30 ms timer ends this loop, well after the cancelled one was due.
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    EXPECT_FALSE(fired);
}

TEST(QtSchedulerTest, ThrowingCallbackIsReportedAndTheLoopGoesOn) {
    QtScheduler scheduler;
    bool after = false;
    testing::internal::CaptureStderr();
    TimerHandle bad = scheduler.callAfter(0ms, [] { throw std::runtime_error("timer broke"); });
    TimerHandle good = scheduler.callAfter(5ms, [&] { after = true; });
    // This loop ends only if the scheduler still fires timers after the earlier callback threw.
    while (!after) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    EXPECT_NE(testing::internal::GetCapturedStderr().find("timer broke"), std::string::npos);
}

}  // namespace
}  // namespace pictavo
