#pragma once

#include <chrono>
#include <cstdint>
#include <deque>

namespace pictavo::recorder {

// Works out when the samples of a live sound source were captured, from when their blocks
// arrive. A block never arrives before its last sample was captured, but it may arrive late by
// any amount (scheduling, the server's buffering); so among recent blocks, the one that arrived
// earliest for its place in the sample count tells best where the count started. Only a recent
// window counts, so a sound card whose clock runs slightly apart from ours is followed.
//
// The server's own latency reports are not used: they are stale for the first second of a
// stream and then off by whole buffers, which put sound hundreds of milliseconds out of step.
class ArrivalTimeline {
public:
    using Clock = std::chrono::steady_clock;

    ArrivalTimeline(int sampleRate, Clock::duration window);

    // Counts a block of `frames` that arrived at `arrival` and returns when its first sample was
    // captured.
    Clock::time_point place(Clock::time_point arrival, int64_t frames);

private:
    struct Bound {
        Clock::time_point arrival;
        Clock::time_point countStart;  // where the count would start if this block came at once
    };

    Clock::duration lengthOf(int64_t frames) const;

    int sampleRate_;
    Clock::duration window_;
    int64_t counted_ = 0;
    std::deque<Bound> bounds_;  // arrivals ascending, count starts ascending: the first is best
};

}  // namespace pictavo::recorder
