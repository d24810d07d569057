#include "core/async/background_work.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

#include "core/async/block_on.h"
#include "core/async/task.h"

namespace pictavo {
namespace {

Task<int> twice(int value, std::thread::id& ranOn) {
    auto work = inBackground([&] {
        ranOn = std::this_thread::get_id();
        return value * 2;
    });
    const int result = co_await work;
    co_return result;
}

TEST(BackgroundWorkTest, AnswersOnTheEventLoopWithTheValueComputedOnAnotherThread) {
    std::thread::id ranOn;
    EXPECT_EQ(blockOn(twice(21, ranOn)), 42);
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_NE(ranOn, std::thread::id());
}

Task<void> failing() {
    auto work = inBackground([] { throw std::runtime_error("the disk is full"); });
    co_await work;
}

TEST(BackgroundWorkTest, RethrowsTheFailureInTheAwaitingCoroutine) {
    try {
        blockOn(failing());
        FAIL() << "no failure";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "the disk is full");
    }
}

// The work waits for the event loop to run a timer; were the loop held up meanwhile, it would
// give up after two seconds and say so.
Task<bool> waitForTheLoop(const std::atomic<bool>& ticked) {
    auto work = inBackground([&ticked] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (!ticked && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return ticked.load();
    });
    const bool seen = co_await work;
    co_return seen;
}

TEST(BackgroundWorkTest, TheEventLoopRunsWhileTheWorkDoes) {
    std::atomic<bool> ticked{false};
    QTimer::singleShot(0, [&] { ticked = true; });
    EXPECT_TRUE(blockOn(waitForTheLoop(ticked)));
}

Task<long> ownersAfterTheWork(std::shared_ptr<int> shared) {
    auto work = inBackground([shared] { return *shared; });
    co_await work;
    co_return shared.use_count();
}

// A caller that shares something with the work (the recording being finished) must be its only
// owner again once it resumes, so that it is released where and when the caller decides.
TEST(BackgroundWorkTest, WhatTheWorkCapturedIsReleasedBeforeTheCallerResumes) {
    EXPECT_EQ(blockOn(ownersAfterTheWork(std::make_shared<int>(7))), 1);
}

}  // namespace
}  // namespace pictavo
