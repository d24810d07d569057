/*
 * Buffers circulate between two lists under one mutex: tryAcquire() takes from free_, push()
 * appends to filled_, pop() takes the oldest and release() puts it back in free_. Ownership moves
 * with the unique_ptr, so a buffer in a thread's hands is in neither list.
 */
#include "recorder/engine/frame_queue.h"

namespace pictavo::recorder {

FrameQueue::FrameQueue(size_t buffers) {
    for (size_t i = 0; i < buffers; ++i) {
        free_.push_back(std::make_unique<QueuedFrame>());
    }
}

std::unique_ptr<QueuedFrame> FrameQueue::tryAcquire() {
    const std::lock_guard lock(mutex_);
    if (closed_ || free_.empty()) {
        return nullptr;
    }
    auto frame = std::move(free_.back());
    free_.pop_back();
    return frame;
}

void FrameQueue::push(std::unique_ptr<QueuedFrame> frame) {
    {
        const std::lock_guard lock(mutex_);
        filled_.push_back(std::move(frame));
    }
    filledOrClosed_.notify_one();
}

void FrameQueue::close() {
    {
        const std::lock_guard lock(mutex_);
        closed_ = true;
    }
    filledOrClosed_.notify_all();
}

std::unique_ptr<QueuedFrame> FrameQueue::pop() {
    std::unique_lock lock(mutex_);
    filledOrClosed_.wait(lock, [this] { return closed_ || !filled_.empty(); });
    // Empty here means closed_ ended the wait; frames queued before close() are still handed out
    // first.
    if (filled_.empty()) {
        return nullptr;
    }
    auto frame = std::move(filled_.front());
    filled_.pop_front();
    return frame;
}

void FrameQueue::release(std::unique_ptr<QueuedFrame> frame) {
    const std::lock_guard lock(mutex_);
    free_.push_back(std::move(frame));
}

}  // namespace pictavo::recorder
