/*
 * Checks the queue's fixed set of frame buffers as they go from tryAcquire through push and pop to
 * release, and how close() ends the flow. A buffer counts as in use until it is released.
 */
#include <gtest/gtest.h>

#include <thread>

#include "recorder/engine/frame_queue.h"

namespace pictavo::recorder {
namespace {

using namespace std::chrono_literals;

TEST(FrameQueue, RefusesAFrameWhenEveryBufferIsInUseInsteadOfWaiting) {
    FrameQueue queue(2);
    auto first = queue.tryAcquire();
    auto second = queue.tryAcquire();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(queue.tryAcquire(), nullptr);
    first->fileTime = 1ms;
    queue.push(std::move(first));
    EXPECT_EQ(queue.tryAcquire(), nullptr);  // queued, still in use

    auto popped = queue.pop();
    ASSERT_TRUE(popped);
    EXPECT_EQ(popped->fileTime, 1ms);
    // Marks the buffer with 4 x 2 = 8 pixels, by which it is recognised when it is acquired again.
    popped->image.resize(4, 2);
    queue.release(std::move(popped));
    auto reused = queue.tryAcquire();
    ASSERT_TRUE(reused);
    EXPECT_EQ(reused->image.pixels.size(), 8u);  // the same buffer comes back
}

TEST(FrameQueue, DeliversQueuedFramesInOrderAfterCloseThenEnds) {
    FrameQueue queue(3);
    for (int i = 0; i < 3; ++i) {
        auto frame = queue.tryAcquire();
        frame->fileTime = std::chrono::microseconds(i);
        queue.push(std::move(frame));
    }
    queue.close();
    // Closing refuses new frames at once, although the queued ones can still be popped.
    EXPECT_EQ(queue.tryAcquire(), nullptr);
    for (int i = 0; i < 3; ++i) {
        auto frame = queue.pop();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->fileTime, std::chrono::microseconds(i));
    }
    EXPECT_EQ(queue.pop(), nullptr);
}

TEST(FrameQueue, WakesAWaitingConsumerOnPushAndOnClose) {
    // With a single buffer the producer can go on only after the consumer's release, so the two
    // threads alternate for all 50 frames.
    FrameQueue queue(1);
    std::vector<int64_t> seen;
    std::thread consumer([&] {
        // A null frame ends the loop, and it comes only once the queue is closed and empty.
        while (auto frame = queue.pop()) {
            seen.push_back(frame->fileTime.count());
            queue.release(std::move(frame));
        }
    });
    for (int i = 0; i < 50; ++i) {
        std::unique_ptr<QueuedFrame> frame;
        while (!(frame = queue.tryAcquire())) {
            std::this_thread::yield();
        }
        frame->fileTime = std::chrono::microseconds(i);
        queue.push(std::move(frame));
    }
    // Must come before the join, or the consumer would wait in pop() for ever.
    queue.close();
    consumer.join();
    ASSERT_EQ(seen.size(), 50u);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(seen[i], i);
    }
}

}  // namespace
}  // namespace pictavo::recorder
