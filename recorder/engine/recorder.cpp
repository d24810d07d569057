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
      refresh_(std::chrono::seconds(options.keyframeSeconds)),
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
    {
        const std::lock_guard lock(overlayMutex_);
        overlay_ = std::move(image);
    }
    overlayChanged_ = true;
}

void Recorder::setOverlayBlending(bool on) {
    if (blending_.exchange(on) != on) {
        overlayChanged_ = true;
    }
}

std::optional<std::string> Recorder::failure() const {
    const std::lock_guard lock(failureMutex_);
    return failure_;
}

RecorderStats Recorder::stats() const {
    return {frames_.load(), missedSlots_.load(), stillSlots_.load(), repeatedFrames_.load()};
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
    if (!failure()) {
        queueClosingFrame(last);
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
    // The video starts with the file: a first frame a few slots into the timeline would leave an
    // empty edit before it, which players handle unevenly. It is shown a moment longer instead.
    const std::chrono::microseconds fileTime =
        first ? std::chrono::microseconds(0) : pauses_.fileTime(slot.due);
    // Asked in every slot and kept until a frame is taken, so that a change is not forgotten
    // when its slot finds no free buffer.
    const bool drawn = capture_->changed();
    changePending_ = changePending_ || drawn || overlayChanged_.exchange(false);
    const SlotWork work = workFor(fileTime);
    if (work == SlotWork::Skip) {
        ++stillSlots_;
        return;
    }
    auto frame = queue_.tryAcquire();
    if (!frame) {
        ++missedSlots_;  // the encoder is behind; a late frame would be worse than none
        return;
    }
    frame->fileTime = fileTime;
    frame->repeat = work == SlotWork::Repeat;
    frame->changed = false;
    if (work == SlotWork::Grab) {
        grabInto(*frame);
    }
    queueFrame(std::move(frame));
}

Recorder::SlotWork Recorder::workFor(std::chrono::microseconds fileTime) const {
    // The timed frames are grabbed too: a change the server did not report shows within a second.
    if (changePending_ || refresh_.due(fileTime)) {
        return SlotWork::Grab;
    }
    // The encoder holds frames back for its look-ahead, a changed one among them: feeding it the
    // same picture again is what brings that one out.
    if (lastChangedFrame_ >= videoPackets_.load()) {
        return SlotWork::Repeat;
    }
    return SlotWork::Skip;
}

void Recorder::grabInto(QueuedFrame& frame) {
    capture_->grab(frame.image);
    std::shared_ptr<const OverlayImage> overlay;
    if (blending_) {
        const std::lock_guard lock(overlayMutex_);
        overlay = overlay_;
    }
    if (overlay) {
        overlay->blendOnto(frame.image);
    }
    frame.changed = changePending_;
    changePending_ = false;
}

void Recorder::queueFrame(std::unique_ptr<QueuedFrame> frame) {
    refresh_.frameAt(frame->fileTime);
    lastQueuedTime_ = frame->fileTime;
    if (frame->changed) {
        lastChangedFrame_ = framesQueued_;
    }
    if (frame->repeat) {
        ++repeatedFrames_;
    }
    ++framesQueued_;
    queue_.push(std::move(frame));
    {
        const std::lock_guard lock(firstFrameMutex_);
        firstFrameQueued_ = true;
    }
    firstFrame_.notify_all();
}

// A still screen leaves the last frame far behind the end; without a frame at the last slot the
// file would end there, seconds short of its sound and of what the user recorded.
void Recorder::queueClosingFrame(int64_t lastSlot) {
    const std::lock_guard gate(captureGate_);
    const Clock::time_point now = Clock::now();
    const FrameClock::Slot next = clock_.next(lastSlot, now);
    const int64_t latest = next.due > now ? lastSlot : next.index;
    if (framesQueued_ == 0 || latest < 0) {
        return;
    }
    const std::chrono::microseconds fileTime = pauses_.fileTime(clock_.due(latest));
    if (fileTime <= lastQueuedTime_) {
        return;
    }
    auto frame = queue_.tryAcquire();
    if (!frame) {
        return;
    }
    frame->fileTime = fileTime;
    frame->repeat = true;
    frame->changed = false;
    queueFrame(std::move(frame));
}

void Recorder::encodeLoop() {
    const PacketSink sink = [this](AVPacket& packet) {
        writer_->write(videoStream_, packet, encoder_->context()->time_base);
        ++videoPackets_;
    };
    for (int64_t number = 0; auto frame = queue_.pop(); ++number) {
        if (!failure()) {
            try {
                encodeFrame(*frame, sink);
                if (frame->changed) {
                    lastChangedEncoded_ = number;
                    changeOnDisk_ = false;
                }
                // The muxer would keep the changed frames in memory until the next packet, which
                // on a still screen comes only with the next change.
                if (!changeOnDisk_ && videoPackets_ > lastChangedEncoded_) {
                    writer_->flushFragment();
                    changeOnDisk_ = true;
                }
            } catch (const std::exception& error) {
                fail(error.what());
            }
        }
        queue_.release(std::move(frame));
    }
}

void Recorder::encodeFrame(const QueuedFrame& frame, const PacketSink& sink) {
    if (frame.repeat) {
        encoder_->repeat(frame.fileTime, sink);
    } else {
        encoder_->encode(frame.image, frame.fileTime, sink);
    }
    ++frames_;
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
