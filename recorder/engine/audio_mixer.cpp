/*
 * Keeps a queue of samples for each source and adds them up on demand. deliver() puts a block at
 * its place in the queue, while mix() takes the frames from mixedUntil_ on out of every queue,
 * sums and clips them, then cuts the paused ones. Frames once mixed are final, so mixedUntil_ only
 * moves forward in mix(), and pauses are never placed before it.
 */
#include "recorder/engine/audio_mixer.h"

#include <algorithm>
#include <cstdlib>

namespace pictavo::recorder {

AudioMixer::AudioMixer(int sourceCount, int64_t maxLagFrames, int64_t resyncFrames)
    : sources_(static_cast<size_t>(sourceCount)),
      maxLagFrames_(maxLagFrames),
      resyncFrames_(resyncFrames) {}

void AudioMixer::deliver(int sourceIndex, int64_t estimatedStartFrame,
                         std::span<const float> samples) {
    Source& source = sources_.at(static_cast<size_t>(sourceIndex));
    // With a resyncFrames of 720 and a count at 10000, an estimate of 10500 is ignored and the
    // block follows on directly, but one of 10800 moves the source there.
    if (!source.anchored || std::abs(estimatedStartFrame - source.nextFrame) > resyncFrames_) {
        source.anchored = true;
        source.nextFrame = estimatedStartFrame;
    }
    const int64_t bufferEnd =
        source.bufferStart + static_cast<int64_t>(source.buffer.size()) / kChannels;
    if (source.buffer.empty() || source.nextFrame < source.bufferStart) {
        source.buffer.clear();
        source.bufferStart = source.nextFrame;
    } else if (source.nextFrame < bufferEnd) {
        // Moved back: the newer estimate wins over what was queued for these frames.
        source.buffer.resize(
            static_cast<size_t>((source.nextFrame - source.bufferStart) * kChannels));
    } else {
        // Fills the gap after a jump forward with silence; in the usual case the block starts at
        // bufferEnd and nothing is added.
        source.buffer.insert(source.buffer.end(),
                             static_cast<size_t>((source.nextFrame - bufferEnd) * kChannels), 0.0f);
    }
    source.buffer.insert(source.buffer.end(), samples.begin(), samples.end());
    source.nextFrame += static_cast<int64_t>(samples.size()) / kChannels;
}

void AudioMixer::pause(int64_t frame) {
    // An end of INT64_MAX marks a pause still open, so a second pause() before resume() changes
    // nothing.
    if (pauses_.empty() || pauses_.back().end != INT64_MAX) {
        pauses_.push_back({std::max(frame, mixedUntil_), INT64_MAX});
    }
}

void AudioMixer::resume(int64_t frame) {
    if (!pauses_.empty() && pauses_.back().end == INT64_MAX) {
        pauses_.back().end = std::max({frame, pauses_.back().start, mixedUntil_});
    }
}

int64_t AudioMixer::readyUntil(int64_t nowFrame) const {
    int64_t slowest = nowFrame;
    for (const Source& source : sources_) {
        // A source that has delivered nothing holds mixing back as far as the lag allows. At frame
        // 480000 with a lag of 144000, mixing may go to 336000 even if a source stands at 300000.
        slowest = std::min(slowest, source.anchored ? source.nextFrame : INT64_MIN);
    }
    return std::max({slowest, nowFrame - maxLagFrames_, mixedUntil_});
}

bool AudioMixer::deliveredUntil(int64_t frame) const {
    return std::all_of(sources_.begin(), sources_.end(), [frame](const Source& source) {
        return source.anchored && source.nextFrame >= frame;
    });
}

std::vector<float> AudioMixer::mix(int64_t untilFrame) {
    const int64_t from = mixedUntil_;
    // A target at or before mixedUntil_ gives an empty mix and leaves the position as it is.
    const int64_t frames = std::max<int64_t>(0, untilFrame - from);
    std::vector<float> mixed(static_cast<size_t>(frames * kChannels), 0.0f);
    for (Source& source : sources_) {
        addSource(source, frames, mixed, from);
    }
    for (float& sample : mixed) {
        sample = std::clamp(sample, -1.0f, 1.0f);
    }
    // Advances by the frames before cutting: positions count paused time too, though the returned
    // samples don't.
    mixedUntil_ = from + frames;
    cutPauses(mixed, from);
    return mixed;
}

void AudioMixer::addSource(Source& source, int64_t frames, std::vector<float>& out,
                           int64_t from) const {
    // Late data for frames already written is of no use any more.
    const int64_t stale = std::clamp<int64_t>(
        from - source.bufferStart, 0, static_cast<int64_t>(source.buffer.size()) / kChannels);
    source.buffer.erase(source.buffer.begin(), source.buffer.begin() + stale * kChannels);
    source.bufferStart += stale;
    if (source.buffer.empty()) {
        return;
    }

    // Not negative, as stale frames are gone. For 500 frames from 1000 and 400 queued from 1200,
    // the offset is 200 and 300 are added; the other 100 stay queued from 1500.
    const int64_t offset = source.bufferStart - from;
    const int64_t available = static_cast<int64_t>(source.buffer.size()) / kChannels;
    const int64_t count = std::clamp<int64_t>(frames - offset, 0, available);
    auto in = source.buffer.begin();
    auto target = out.begin() + offset * kChannels;
    for (int64_t i = 0; i < count * kChannels; ++i) {
        *target++ += *in++;
    }
    source.buffer.erase(source.buffer.begin(), in);
    source.bufferStart += count;
}

void AudioMixer::cutPauses(std::vector<float>& mixed, int64_t from) {
    const int64_t until = from + static_cast<int64_t>(mixed.size()) / kChannels;
    // Later pauses first, so earlier offsets stay valid while erasing.
    for (auto pause = pauses_.rbegin(); pause != pauses_.rend(); ++pause) {
        const int64_t start = std::clamp(pause->start, from, until);
        // An open pause is cut up to the end of this block and goes on in the next one.
        const int64_t end = std::clamp(pause->end, from, until);
        mixed.erase(mixed.begin() + (start - from) * kChannels,
                    mixed.begin() + (end - from) * kChannels);
    }
    // Pauses reaching beyond this block, open ones included, are kept for the next mix.
    std::erase_if(pauses_, [until](const Pause& pause) { return pause.end <= until; });
}

}  // namespace pictavo::recorder
