#pragma once

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>

struct pa_simple;

namespace pictavo::recorder_test {

// Plays into the sound server's default output with a short buffer: silence until asked, then a
// 1 kHz tone. It tells when the tone's first sample is heard, as the server's playback clock
// sees it, so a test can make something happen on screen at that very moment.
class TonePlayer {
public:
    using Clock = std::chrono::steady_clock;

    TonePlayer();
    ~TonePlayer();
    TonePlayer(const TonePlayer&) = delete;
    TonePlayer& operator=(const TonePlayer&) = delete;

    bool ok() const { return connection_ != nullptr; }
    // Starts the tone for `length`, at the earliest a second after the player was made, once the
    // server's figures for it can be trusted; the future holds when its first sample is heard.
    std::future<Clock::time_point> playTone(std::chrono::milliseconds length);

private:
    struct Closer {
        void operator()(pa_simple* connection) const;
    };

    void run();

    std::unique_ptr<pa_simple, Closer> connection_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> toneBlocksLeft_{0};
    std::promise<Clock::time_point> heard_;
    std::thread writer_;
};

}  // namespace pictavo::recorder_test
