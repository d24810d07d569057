#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <thread>

#include "recorder/engine/frame_clock.h"
#include "recorder/engine/frame_queue.h"
#include "recorder/engine/packet_sink.h"
#include "recorder/engine/pause_clock.h"
#include "recorder/engine/recording_options.h"
#include "recorder/engine/refresh_schedule.h"

namespace pictavo::recorder {

class AudioTrack;
class Mp4Writer;
class OverlayImage;
class VideoEncoder;
class X11AreaCapture;

struct RecorderStats {
    int64_t frames = 0;          // frames encoded into the file
    int64_t missedSlots = 0;     // frame slots that passed without a frame
    int64_t stillSlots = 0;      // frame slots left out because nothing changed
    int64_t repeatedFrames = 0;  // frames of the picture before, encoded without a grab
};

// One recording of a screen area into an MP4 file.
//
// Three threads work behind it: capture grabs the area on a steady schedule at the frame rate and
// blends the overlay in; encode converts and encodes the frames it is handed through a small set
// of reused buffers; sound drains the audio track every 100 ms. When capture falls behind, or the
// encoder has every buffer, the slot is skipped and counted, never queued: the video stays on
// time. A pause cuts its time from the file, so the video runs on without a gap.
//
// A slot in which nothing changed (no drawing in the area, no pointer moving over it, no new
// overlay) is left out: the frame before simply lasts longer, so a still screen costs next to
// nothing. Frames still come once a second and at key-frame times (RefreshSchedule); after a
// change the last picture is encoded again until the encoder has handed out the changed frames
// it held back, so they reach the disk; and the file ends with a frame at the last slot.
class Recorder {
public:
    // Returns once frames are flowing into options.path. Throws RecordingError with a message
    // for the user when the display, a sound source, the encoder or the folder fails. Sound from
    // the default devices without a sound server is no failure: the picture is recorded alone
    // and info() says so.
    static std::unique_ptr<Recorder> start(const RecordingOptions& options);
    ~Recorder();  // stops and finalises if still running; never throws
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    RecordingInfo info() const { return info_; }
    // Idempotent. Once pause() returns, no frame is captured until resume().
    void pause();
    void resume();
    // Ends and finalises the file. Throws RecordingError when the recording failed; what was
    // written is kept.
    void stop();

    // Premultiplied RGBA, stretched over the area; an empty image of 0x0 removes it. Throws
    // std::invalid_argument when the bytes do not match the size.
    void setOverlay(std::span<const uint8_t> rgba, int width, int height);
    void setOverlayBlending(bool on);

    // Set once the recording ended on its own (disk full, display gone, encoder error).
    std::optional<std::string> failure() const;
    RecorderStats stats() const;

private:
    using Clock = std::chrono::steady_clock;

    Recorder(const RecordingOptions& options, Clock::time_point origin);
    void launch();
    void captureLoop();
    enum class SlotWork { Skip, Grab, Repeat };

    void captureSlot(const FrameClock::Slot& slot, bool first);
    SlotWork workFor(std::chrono::microseconds fileTime) const;
    void grabInto(QueuedFrame& frame);
    void queueFrame(std::unique_ptr<QueuedFrame> frame);
    void queueClosingFrame(int64_t lastSlot);
    void encodeLoop();
    void encodeFrame(const QueuedFrame& frame, const PacketSink& sink);
    void soundLoop();
    bool sleepUntil(Clock::time_point when);
    void fail(const std::string& message);
    void finalise();

    RecordingOptions options_;
    RecordingInfo info_;
    Clock::time_point origin_;
    FrameClock clock_;
    RefreshSchedule refresh_;

    std::unique_ptr<X11AreaCapture> capture_;
    std::unique_ptr<VideoEncoder> encoder_;
    std::unique_ptr<AudioTrack> audio_;
    std::unique_ptr<Mp4Writer> writer_;
    int videoStream_ = 0;
    int audioStream_ = 0;
    FrameQueue queue_;

    // Orders a pause against a capture in progress, so none is queued after pause() returns.
    std::mutex captureGate_;
    PauseClock pauses_;

    mutable std::mutex overlayMutex_;
    std::shared_ptr<const OverlayImage> overlay_;
    std::atomic<bool> blending_{true};
    std::atomic<bool> overlayChanged_{false};

    // The capture thread's account of what it queued; frames are numbered from 0 in order.
    bool changePending_ = false;
    int64_t framesQueued_ = 0;
    int64_t lastChangedFrame_ = -1;
    std::chrono::microseconds lastQueuedTime_{-1};
    // Video packets written: the encoders hand out one per frame, in order, so frame n is out once
    // this passes n.
    std::atomic<int64_t> videoPackets_{0};
    // The encode thread's: the last changed frame, and whether the disk has it.
    int64_t lastChangedEncoded_ = -1;
    bool changeOnDisk_ = true;

    std::mutex wakeMutex_;
    std::condition_variable wake_;
    std::atomic<bool> stopping_{false};
    std::atomic<int64_t> frames_{0};
    std::atomic<int64_t> missedSlots_{0};
    std::atomic<int64_t> stillSlots_{0};
    std::atomic<int64_t> repeatedFrames_{0};

    mutable std::mutex failureMutex_;
    std::optional<std::string> failure_;
    std::mutex firstFrameMutex_;
    std::condition_variable firstFrame_;
    bool firstFrameQueued_ = false;

    std::mutex stopMutex_;
    bool finalised_ = false;
    std::thread captureThread_;
    std::thread encodeThread_;
    std::thread soundThread_;
};

}  // namespace pictavo::recorder
