#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "recorder/engine/arrival_timeline.h"
#include "recorder/engine/pulse_connection.h"

namespace pictavo::recorder {

// One record stream from the sound server: float stereo at 48 kHz in small fragments. Each block
// is handed on with the steady-clock time its first sample was captured, as the blocks' arrival
// times tell it. Create and destroy it while holding no PulseLock; blocks are delivered on the
// connection's event thread.
class SourceStream {
public:
    using Clock = std::chrono::steady_clock;
    using Receiver = std::function<void(Clock::time_point captured, std::span<const float>)>;

    // `device` is a source name; throws RecordingError with `goneMessage` when it can't record.
    SourceStream(const PulseConnection& connection, const std::string& device,
                 const std::string& goneMessage, Receiver receiver);
    ~SourceStream();
    SourceStream(const SourceStream&) = delete;
    SourceStream& operator=(const SourceStream&) = delete;

private:
    struct StreamUnref {
        void operator()(pa_stream* s) const { pa_stream_unref(s); }
    };

    static void onState(pa_stream* stream, void* userdata);
    static void onRead(pa_stream* stream, size_t bytes, void* userdata);
    void readAvailable();

    const PulseConnection& connection_;
    Receiver receiver_;
    ArrivalTimeline timeline_;
    std::unique_ptr<pa_stream, StreamUnref> stream_;
};

}  // namespace pictavo::recorder
