#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <vector>

namespace pictavo::recorder {

// Places the blocks each sound source delivers on the recording's timeline and mixes them.
// Positions are frames (one sample per channel) counted from the recording's origin. A source is
// anchored where its first block was estimated to start and then placed by counting, so the sound
// stays whole; only when an estimate strays beyond `resyncFrames` from the count (data the
// server dropped, a better estimate, a drifting sound card) is the source moved there, leaving
// silence or giving up what was queued. Paused stretches are cut out, so the output is the
// file's timeline. Not thread-safe.
class AudioMixer {
public:
    static constexpr int kChannels = 2;

    AudioMixer(int sourceCount, int64_t maxLagFrames, int64_t resyncFrames);

    // Mixing begins at `frame` instead of the origin; what comes before is dropped.
    void startAt(int64_t frame) { mixedUntil_ = frame; }
    // `samples` are interleaved stereo.
    void deliver(int source, int64_t estimatedStartFrame, std::span<const float> samples);
    void pause(int64_t frame);
    void resume(int64_t frame);

    // How far mixing may go at `nowFrame`: as far as every source has delivered, but never
    // more than maxLagFrames behind, so a silent or stuck source doesn't hold the track back.
    int64_t readyUntil(int64_t nowFrame) const;
    // Whether every source has delivered up to `frame`.
    bool deliveredUntil(int64_t frame) const;

    // The mix of [mixedUntil(), untilFrame), sums clipped to [-1, 1], silence where no source
    // has data, paused frames left out. Data for frames already mixed is dropped.
    std::vector<float> mix(int64_t untilFrame);
    int64_t mixedUntil() const { return mixedUntil_; }

private:
    struct Source {
        bool anchored = false;
        int64_t nextFrame = 0;    // where the next delivered sample goes
        int64_t bufferStart = 0;  // frame of buffer's first sample
        std::deque<float> buffer;
    };
    struct Pause {
        int64_t start = 0;
        int64_t end = INT64_MAX;
    };

    void addSource(Source& source, int64_t frames, std::vector<float>& out, int64_t from) const;
    void cutPauses(std::vector<float>& mixed, int64_t from);

    std::vector<Source> sources_;
    std::vector<Pause> pauses_;
    int64_t maxLagFrames_;
    int64_t resyncFrames_;
    int64_t mixedUntil_ = 0;
};

}  // namespace pictavo::recorder
