/*
 * Checks how the coroutine type Task starts, waits, delivers its result and reports failures that
 * nobody reads. A task runs as soon as it is called, up to its first real wait, and goes on when
 * the ManualScheduler's time is advanced, so the timing tests need no real delays. The helper
 * coroutines write to a shared log, from which the tests read the order of the steps. Failures are
 * followed along two routes: to whoever awaits the task or takes its result, or to stderr when the
 * task is let go unread.
 */
#include "core/async/task.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/async/block_on.h"
#include "core/async/cancelled.h"
#include "core/async/manual_scheduler.h"

namespace pictavo {
namespace {

using namespace std::chrono_literals;

Task<int> immediate(int value) {
    co_return value;
}

// The unreachable co_return is what makes this function a coroutine. Without it the exception
// would leave the call itself instead of being kept in the returned task.
Task<int> failing(std::string message) {
    throw std::runtime_error(message);
    co_return 0;
}

// The scheduler and the log are held by reference across the wait, so both must outlive the
// coroutine, even when its Task is dropped early.
Task<int> afterDelay(Scheduler& scheduler, std::chrono::milliseconds wait, int value,
                     std::vector<std::string>& log) {
    log.push_back("start " + std::to_string(value));
    co_await delay(scheduler, wait);
    log.push_back("end " + std::to_string(value));
    co_return value;
}

// The second delay is created only after the first has ended, so the waits add up to 150 ms
// instead of overlapping.
Task<int> sumOfTwo(Scheduler& scheduler, std::vector<std::string>& log) {
    const int a = co_await afterDelay(scheduler, 100ms, 1, log);
    const int b = co_await afterDelay(scheduler, 50ms, 2, log);
    co_return a + b;
}

TEST(TaskTest, StartsAtOnceAndRunsUntilItsFirstWait) {
    ManualScheduler scheduler;
    std::vector<std::string> log;
    Task<int> task = afterDelay(scheduler, 10ms, 7, log);
    EXPECT_EQ(log, std::vector<std::string>{"start 7"});
    EXPECT_FALSE(task.isDone());
    // One millisecond short of the delay, to show that the timer does not fire early; the next
    // step lands exactly on 10 ms.
    scheduler.advance(9ms);
    EXPECT_FALSE(task.isDone());
    scheduler.advance(1ms);
    ASSERT_TRUE(task.isDone());
    EXPECT_EQ(task.takeResult(), 7);
}

TEST(TaskTest, AwaitedStepsRunInSequence) {
    ManualScheduler scheduler;
    std::vector<std::string> log;
    Task<int> task = sumOfTwo(scheduler, log);
    // Reaching 100 ms ends the first step and starts the second within the same advance. The
    // second timer then runs from 100 to 150 ms, so 49 ms more leaves it pending.
    scheduler.advance(100ms);
    EXPECT_EQ(log, (std::vector<std::string>{"start 1", "end 1", "start 2"}));
    scheduler.advance(49ms);
    EXPECT_FALSE(task.isDone());
    scheduler.advance(1ms);
    EXPECT_EQ(task.takeResult(), 3);
}

// The inner task is finished before it is awaited, so no later event could wake the awaiter; the
// outer task must complete without any scheduler.
TEST(TaskTest, ValueOfAnAlreadyFinishedTaskIsAvailableToTheAwaiter) {
    auto outer = []() -> Task<int> { co_return (co_await immediate(20)) + 1; };
    Task<int> task = outer();
    ASSERT_TRUE(task.isDone());
    EXPECT_EQ(task.takeResult(), 21);
}

TEST(TaskTest, FailureTravelsToTheAwaitingCaller) {
    auto outer = []() -> Task<std::string> {
        try {
            co_await failing("disk full");
        } catch (const std::runtime_error& e) {
            co_return std::string("caught: ") + e.what();
        }
        co_return "not reached";
    };
    EXPECT_EQ(blockOn(outer()), "caught: disk full");
}

TEST(TaskTest, FailureAfterAWaitTravelsToo) {
    ManualScheduler scheduler;
    // The scheduler is a parameter because parameters are kept with the coroutine, whereas
    // captures stay in the lambda object.
    auto late = [](Scheduler& s) -> Task<void> {
        co_await delay(s, 5ms);
        throw std::logic_error("late failure");
    };
    Task<void> task = late(scheduler);
    // The exception is thrown during this advance but must not escape from it; it is stored until
    // takeResult rethrows it.
    scheduler.advance(5ms);
    ASSERT_TRUE(task.isDone());
    EXPECT_THROW(task.takeResult(), std::logic_error);
}

TEST(TaskTest, DroppedTaskRunsOnToTheEnd) {
    ManualScheduler scheduler;
    std::vector<std::string> log;
    { Task<int> dropped = afterDelay(scheduler, 30ms, 4, log); }
    scheduler.advance(30ms);
    EXPECT_EQ(log, (std::vector<std::string>{"start 4", "end 4"}));
    EXPECT_EQ(scheduler.pendingTimers(), 0u);
}

TEST(TaskTest, DetachedFailureIsReportedOnStderrAndDoesNotEndTheProgram) {
    ManualScheduler scheduler;
    auto late = [](Scheduler& s) -> Task<void> {
        co_await delay(s, 5ms);
        throw std::runtime_error("upload broke");
    };
    // Capturing has to begin before the time advances, because the coroutine fails, and is
    // reported, inside advance.
    testing::internal::CaptureStderr();
    late(scheduler).detach();
    scheduler.advance(5ms);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("upload broke"), std::string::npos) << err;
}

// Cancellation is an expected way to end, so a detached task that throws Cancelled leaves no
// failure message.
TEST(TaskTest, DetachedCancelIsNotReportedAsAFailure) {
    auto cancelled = []() -> Task<void> {
        throw Cancelled();
        co_return;
    };
    testing::internal::CaptureStderr();
    cancelled().detach();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("failed"), std::string::npos) << err;
}

// Here the failure is already stored when detach is called, so the report has to come from letting
// go of a finished task rather than from the coroutine ending later.
TEST(TaskTest, FinishedFailureNobodyReadIsReportedWhenDropped) {
    testing::internal::CaptureStderr();
    failing("nobody listened").detach();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("nobody listened"), std::string::npos) << err;
}

TEST(TaskTest, FailureThatWasReadIsNotReportedAgain) {
    testing::internal::CaptureStderr();
    {
        Task<int> task = failing("read once");
        EXPECT_THROW(task.takeResult(), std::runtime_error);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(TaskTest, MoveOnlyResults) {
    auto make = []() -> Task<std::unique_ptr<int>> { co_return std::make_unique<int>(5); };
    EXPECT_EQ(*blockOn(make()), 5);
}

// The awaits follow one another in a loop. If each finished task resumed its awaiter through a
// nested call, 100000 rounds would pile up that many stack frames.
TEST(TaskTest, DeepChainsOfImmediateTasksDoNotGrowTheStack) {
    // Each level awaits a task that finishes synchronously, the common case for cached values.
    auto chain = [](int depth) -> Task<int> {
        int total = 0;
        for (int i = 0; i < depth; ++i) {
            total += co_await immediate(1);
        }
        co_return total;
    };
    EXPECT_EQ(blockOn(chain(100000)), 100000);
}

}  // namespace
}  // namespace pictavo
