#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "recorder/engine/frame_image.h"

namespace pictavo::recorder {

// A captured frame on its way to the encoder.
struct QueuedFrame {
    FrameImage image;
    std::chrono::microseconds fileTime{0};
    // Nothing was grabbed: the encoder takes its previous picture again.
    bool repeat = false;
    // Grabbed because the picture changed, so it should reach the disk soon, not only when the
    // screen moves again.
    bool changed = false;
};

// Hands frames from the capture thread to the encode thread through a fixed set of buffers that
// are reused, so a frame costs no allocation. The producer never waits: when every buffer is
// still in use the encoder is behind, and the frame is better dropped than delayed.
class FrameQueue {
public:
    explicit FrameQueue(size_t buffers);

    // Producer: a free buffer, or null when all are taken (or the queue is closed).
    std::unique_ptr<QueuedFrame> tryAcquire();
    // Producer: hands a filled buffer over.
    void push(std::unique_ptr<QueuedFrame> frame);
    // Producer: no more frames; the consumer still gets the ones queued.
    void close();

    // Consumer: the oldest frame, waiting for one; null once closed and empty.
    std::unique_ptr<QueuedFrame> pop();
    // Consumer: gives a buffer back for reuse.
    void release(std::unique_ptr<QueuedFrame> frame);

private:
    std::mutex mutex_;
    std::condition_variable filledOrClosed_;
    std::vector<std::unique_ptr<QueuedFrame>> free_;
    std::deque<std::unique_ptr<QueuedFrame>> filled_;
    bool closed_ = false;
};

}  // namespace pictavo::recorder
