#include "recorder/engine/audio_track.h"

#include <condition_variable>
#include <mutex>
#include <vector>

#include "recorder/engine/aac_encoder.h"
#include "recorder/engine/audio_mixer.h"
#include "recorder/engine/recording_options.h"
#include "recorder/engine/sound_source_names.h"
#include "recorder/engine/source_stream.h"

namespace pictavo::recorder {

namespace {

using Clock = std::chrono::steady_clock;

constexpr int64_t kRate = AacEncoder::kSampleRate;
// Null sinks deliver up to 2 s at once and start up to 2 s late; waiting this long for a source
// lets late blocks find their place.
constexpr int64_t kMaxLagFrames = 3 * kRate;
// How far a block's estimated time may stray from its counted place before the source is moved:
// within this, sound and picture count as in step and the sound stays whole.
constexpr int64_t kResyncFrames = kRate * 15 / 1000;
// How long stopping waits for the last blocks of a source that is behind.
constexpr auto kFinishWait = std::chrono::milliseconds(2500);

}  // namespace

struct AudioTrack::Impl {
    Clock::time_point origin;
    PulseConnection pulse;
    std::vector<ChosenSource> chosen;
    std::mutex mutex;
    std::condition_variable delivered;
    AudioMixer mixer;
    AacEncoder encoder;
    std::vector<std::unique_ptr<SourceStream>> streams;  // last: they feed the members above

    Impl(const Sources& sources, Clock::time_point start)
        : origin(start),
          chosen(resolveSoundSources(pulse, sources)),
          mixer(static_cast<int>(chosen.size()), kMaxLagFrames, kResyncFrames) {
        // The encoder's warm-up fills the file's first moments in their place.
        mixer.startAt(encoder.primingFrames());
    }

    int64_t frameOf(Clock::time_point t) const {
        const auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(t - origin);
        return (elapsed.count() * kRate + (elapsed.count() >= 0 ? 500000 : -500000)) / 1000000;
    }

    void receive(int source, Clock::time_point captured, std::span<const float> samples) {
        {
            const std::lock_guard lock(mutex);
            mixer.deliver(source, frameOf(captured), samples);
        }
        delivered.notify_all();
    }
};

AudioTrack::AudioTrack(const Sources& sources, Clock::time_point origin)
    : impl_(std::make_unique<Impl>(sources, origin)) {
    const std::vector<ChosenSource>& chosen = impl_->chosen;
    for (size_t i = 0; i < chosen.size(); ++i) {
        Impl* const impl = impl_.get();
        const int index = static_cast<int>(i);
        impl_->streams.push_back(std::make_unique<SourceStream>(
            impl_->pulse, chosen[i].device, chosen[i].goneMessage,
            [impl, index](Clock::time_point captured, std::span<const float> samples) {
                impl->receive(index, captured, samples);
            }));
    }
}

AudioTrack::~AudioTrack() = default;

const AVCodecContext* AudioTrack::context() const {
    return impl_->encoder.context();
}

void AudioTrack::drain(Clock::time_point until, const PacketSink& sink) {
    std::vector<float> mixed;
    {
        const std::lock_guard lock(impl_->mutex);
        mixed = impl_->mixer.mix(impl_->mixer.readyUntil(impl_->frameOf(until)));
    }
    impl_->encoder.encode(mixed, sink);
}

void AudioTrack::pauseAt(Clock::time_point at) {
    const std::lock_guard lock(impl_->mutex);
    impl_->mixer.pause(impl_->frameOf(at));
}

void AudioTrack::resumeAt(Clock::time_point at) {
    const std::lock_guard lock(impl_->mutex);
    impl_->mixer.resume(impl_->frameOf(at));
}

void AudioTrack::finish(Clock::time_point end, const PacketSink& sink) {
    const int64_t endFrame = impl_->frameOf(end);
    std::vector<float> mixed;
    {
        std::unique_lock lock(impl_->mutex);
        impl_->delivered.wait_for(lock, kFinishWait,
                                  [&] { return impl_->mixer.deliveredUntil(endFrame); });
        mixed = impl_->mixer.mix(endFrame);
    }
    impl_->encoder.encode(mixed, sink);
    impl_->encoder.flush(sink);
}

}  // namespace pictavo::recorder
