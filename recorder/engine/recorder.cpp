#include "recorder/engine/recorder.h"

#include <filesystem>

#include "recorder/engine/audio_track.h"
#include "recorder/engine/mp4_writer.h"
#include "recorder/engine/overlay_image.h"
#include "recorder/engine/recorded_sound.h"
#include "recorder/engine/video_encoder.h"
#include "recorder/engine/x11_area_capture.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
}

namespace pictavo::recorder {

namespace {

using namespace std::chrono_literals;

// Enough for the encoder to absorb a slow frame now and then; more would only hide that it
// can't keep up, and every buffer is a whole frame.
constexpr size_t kFrameBuffers = 4;
constexpr auto kSoundPeriod = 100ms;

AudioTrack::Sources soundSources(const RecordingOptions& options) {
    return {options.systemAudio, options.systemAudioDevice, options.microphone,
            options.microphoneDevice};
}

}  // namespace

Recorder::Recorder(const RecordingOptions& options, Clock::time_point origin)
    : options_(options),
      origin_(origin),
      clock_(origin, std::max(1, options.fps)),
      queue_(kFrameBuffers),
      pauses_(origin) {}

std::unique_ptr<Recorder> Recorder::start(const RecordingOptions& options) {
    // The encoders' progress reports would go to the program's standard error.
    av_log_set_level(AV_LOG_ERROR);
    const VideoEncoderConfig config = VideoEncoderConfig::from(options);
    auto capture = std::make_unique<X11AreaCapture>(options.display, options.area, options.cursor);
    auto encoder = std::make_unique<VideoEncoder>(config);
    auto writer = std::make_unique<Mp4Writer>(options.path);
    try {
        std::unique_ptr<Recorder> recorder(new Recorder(options, Clock::now()));
        RecordedSound sound = RecordedSound::open(soundSources(options), recorder->origin_);
        recorder->audio_ = std::move(sound.track);
        recorder->info_ = {config.size.width, config.size.height, config.codec,
                           std::move(sound.warning)};
        recorder->videoStream_ = writer->addStream(encoder->context());
        if (recorder->audio_) {
            recorder->audioStream_ = writer->addStream(recorder->audio_->context());
        }
        writer->begin();
        recorder->capture_ = std::move(capture);
        recorder->encoder_ = std::move(encoder);
        recorder->writer_ = std::move(writer);
        recorder->launch();
        return recorder;
    } catch (...) {
        // Nothing is being recorded, so no half-made file is left behind.
        writer.reset();
        std::error_code ignored;
        std::filesystem::remove(options.path, ignored);
        throw;
    }
}

Recorder::~Recorder() {
    try {
        finalise();
    } catch (...) {
        // A destructor can only give up; what was written stays on the disk.
    }
}

void Recorder::launch() {
    encodeThread_ = std::thread([this] { encodeLoop(); });
    if (audio_) {
        soundThread_ = std::thread([this] { soundLoop(); });
    }
    captureThread_ = std::thread([this] { captureLoop(); });
    std::unique_lock lock(firstFrameMutex_);
    firstFrame_.wait(lock, [this] { return firstFrameQueued_ || stopping_.load(); });
    lock.unlock();
    if (const auto message = failure()) {
        finalise();
        std::error_code ignored;
        std::filesystem::remove(options_.path, ignored);
        throw RecordingError(*message);
    }
}

void Recorder::pause() {
    const std::lock_guard gate(captureGate_);
    if (pauses_.paused()) {
        return;
    }
    const Clock::time_point now = Clock::now();
    pauses_.pause(now);
    if (audio_) {
        audio_->pauseAt(now);
    }
}

void Recorder::resume() {
    const std::lock_guard gate(captureGate_);
    if (!pauses_.paused()) {
        return;
    }
    const Clock::time_point now = Clock::now();
    pauses_.resume(now);
    if (audio_) {
        audio_->resumeAt(now);
    }
}

void Recorder::stop() {
    finalise();
    if (const auto message = failure()) {
        throw RecordingError(*message);
    }
}

void Recorder::setOverlay(std::span<const uint8_t> rgba, int width, int height) {
    std::shared_ptr<const OverlayImage> image;
    if (!(rgba.empty() && width == 0 && height == 0)) {
        // Stretched once here, on the caller's thread, so that a frame only blends.
        image = OverlayImage::make(rgba, width, height, options_.area.width, options_.area.height);
    }
    const std::lock_guard lock(overlayMutex_);
    overlay_ = std::move(image);
}

void Recorder::setOverlayBlending(bool on) {
    blending_ = on;
}

std::optional<std::string> Recorder::failure() const {
    const std::lock_guard lock(failureMutex_);
    return failure_;
}

RecorderStats Recorder::stats() const {
    return {frames_.load(), missedSlots_.load()};
}

void Recorder::captureLoop() {
    int64_t last = -1;
    while (!stopping_) {
        const FrameClock::Slot slot = clock_.next(last, Clock::now());
        if (!sleepUntil(slot.due)) {
            break;
        }
        const bool first = last < 0;
        last = slot.index;
        try {
            captureSlot(slot, first);
        } catch (const std::exception& error) {
            fail(error.what());
        }
    }
    queue_.close();
}

void Recorder::captureSlot(const FrameClock::Slot& slot, bool first) {
    const std::lock_guard gate(captureGate_);
    if (pauses_.paused()) {
        return;
    }
    // Slots that passed before the first frame are the start-up, not a capture falling behind.
    if (!first) {
        missedSlots_ += slot.missed;
    }
    auto frame = queue_.tryAcquire();
    if (!frame) {
        ++missedSlots_;  // the encoder is behind; a late frame would be worse than none
        return;
    }
    capture_->grab(frame->image);
    std::shared_ptr<const OverlayImage> overlay;
    if (blending_) {
        const std::lock_guard lock(overlayMutex_);
        overlay = overlay_;
    }
    if (overlay) {
        overlay->blendOnto(frame->image);
    }
    // The video starts with the file: a first frame a few slots into the timeline would leave an
    // empty edit before it, which players handle unevenly. It is shown a moment longer instead.
    frame->fileTime = first ? std::chrono::microseconds(0) : pauses_.fileTime(slot.due);
    queue_.push(std::move(frame));
    {
        const std::lock_guard lock(firstFrameMutex_);
        firstFrameQueued_ = true;
    }
    firstFrame_.notify_all();
}

void Recorder::encodeLoop() {
    const PacketSink sink = [this](AVPacket& packet) {
        writer_->write(videoStream_, packet, encoder_->context()->time_base);
    };
    while (auto frame = queue_.pop()) {
        if (!failure()) {
            try {
                encoder_->encode(frame->image, frame->fileTime, sink);
                ++frames_;
            } catch (const std::exception& error) {
                fail(error.what());
            }
        }
        queue_.release(std::move(frame));
    }
}

void Recorder::soundLoop() {
    const PacketSink sink = [this](AVPacket& packet) {
        writer_->write(audioStream_, packet, audio_->context()->time_base);
    };
    while (sleepUntil(Clock::now() + kSoundPeriod)) {
        try {
            audio_->drain(Clock::now(), sink);
        } catch (const std::exception& error) {
            fail(error.what());
            return;
        }
    }
}

bool Recorder::sleepUntil(Clock::time_point when) {
    std::unique_lock lock(wakeMutex_);
    wake_.wait_until(lock, when, [this] { return stopping_.load(); });
    return !stopping_;
}

void Recorder::fail(const std::string& message) {
    {
        const std::lock_guard lock(failureMutex_);
        if (!failure_) {
            failure_ = message;
        }
    }
    {
        const std::lock_guard lock(wakeMutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    { const std::lock_guard lock(firstFrameMutex_); }
    firstFrame_.notify_all();
}

void Recorder::finalise() {
    const std::lock_guard lock(stopMutex_);
    if (finalised_) {
        return;
    }
    finalised_ = true;
    const Clock::time_point end = Clock::now();
    {
        const std::lock_guard wakeLock(wakeMutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread* thread : {&captureThread_, &encodeThread_, &soundThread_}) {
        if (thread->joinable()) {
            thread->join();
        }
    }
    // A start that failed before the recording was launched (a sound source, the file's header)
    // drops the recorder without an encoder or a file to finish.
    if (!encoder_ || !writer_) {
        return;
    }
    try {
        encoder_->flush([this](AVPacket& packet) {
            writer_->write(videoStream_, packet, encoder_->context()->time_base);
        });
        if (audio_) {
            audio_->finish(end, [this](AVPacket& packet) {
                writer_->write(audioStream_, packet, audio_->context()->time_base);
            });
        }
    } catch (const std::exception& error) {
        fail(error.what());
    }
    try {
        writer_->finish();
    } catch (const std::exception& error) {
        fail(error.what());
    }
}

}  // namespace pictavo::recorder
