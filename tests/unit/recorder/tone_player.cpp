#include "tone_player.h"

#include <pulse/simple.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace pictavo::recorder_test {

namespace {

constexpr int kRate = 48000;
constexpr int kBlockFrames = kRate / 100;  // 10 ms
constexpr pa_sample_spec kSpec{PA_SAMPLE_FLOAT32LE, kRate, 2};
// The server's latency figures for a new stream are stale until it has played for a while.
constexpr auto kWarmUp = std::chrono::seconds(1);

std::vector<float> block(float amplitude) {
    std::vector<float> samples(kBlockFrames * 2);
    for (int i = 0; i < kBlockFrames; ++i) {
        // 1 kHz fits ten whole periods into a block, so blocks join without a click.
        const auto value = static_cast<float>(
            amplitude * std::sin(2 * std::numbers::pi * 1000 * i / static_cast<double>(kRate)));
        samples[2 * i] = value;
        samples[2 * i + 1] = value;
    }
    return samples;
}

}  // namespace

void TonePlayer::Closer::operator()(pa_simple* connection) const {
    pa_simple_free(connection);
}

TonePlayer::TonePlayer() {
    // A buffer of 10 ms keeps the time from writing to hearing short and steady.
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.tlength = static_cast<uint32_t>(pa_usec_to_bytes(10000, &kSpec));
    attr.prebuf = static_cast<uint32_t>(-1);
    attr.minreq = static_cast<uint32_t>(-1);
    attr.fragsize = static_cast<uint32_t>(-1);
    int error = 0;
    connection_.reset(pa_simple_new(nullptr, "Pictavo tests", PA_STREAM_PLAYBACK, nullptr, "tone",
                                    &kSpec, nullptr, &attr, &error));
    if (connection_) {
        writer_ = std::thread([this] { run(); });
    }
}

TonePlayer::~TonePlayer() {
    stopping_ = true;
    if (writer_.joinable()) {
        writer_.join();
    }
}

std::future<TonePlayer::Clock::time_point> TonePlayer::playTone(std::chrono::milliseconds length) {
    auto heard = heard_.get_future();
    toneBlocksLeft_ = static_cast<int>(length.count() / 10);
    return heard;
}

void TonePlayer::run() {
    const std::vector<float> silence = block(0.0f);
    const std::vector<float> tone = block(0.5f);
    bool toneStarted = false;
    int error = 0;
    const Clock::time_point warm = Clock::now() + kWarmUp;
    while (!stopping_) {
        const bool toneNow = toneBlocksLeft_ > 0 && Clock::now() >= warm;
        if (toneNow && !toneStarted) {
            // Everything written before is heard first: the tone starts after that much.
            const pa_usec_t queued = pa_simple_get_latency(connection_.get(), &error);
            heard_.set_value(Clock::now() + std::chrono::microseconds(queued));
            toneStarted = true;
        }
        const std::vector<float>& samples = toneNow ? tone : silence;
        if (pa_simple_write(connection_.get(), samples.data(), samples.size() * sizeof(float),
                            &error) < 0) {
            break;
        }
        if (toneNow) {
            --toneBlocksLeft_;
        }
    }
}

}  // namespace pictavo::recorder_test
