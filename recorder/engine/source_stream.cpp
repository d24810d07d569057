#include "recorder/engine/source_stream.h"

#include <vector>

#include "recorder/engine/recording_options.h"

namespace pictavo::recorder {

namespace {

constexpr pa_sample_spec kSpec{PA_SAMPLE_FLOAT32LE, 48000, 2};
constexpr auto kFragment = std::chrono::milliseconds(20);
constexpr int kFrameBytes = sizeof(float) * 2;
// Long enough to outlast a busy spell in which every block comes late; short enough that a sound
// card's clock, which may run 0.01 % apart from ours, drifts by no more than 2 ms in it.
constexpr auto kTimelineWindow = std::chrono::seconds(20);

bool settled(pa_stream_state_t state) {
    return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state);
}

}  // namespace

SourceStream::SourceStream(const PulseConnection& connection, const std::string& device,
                           const std::string& goneMessage, Receiver receiver)
    : connection_(connection),
      receiver_(std::move(receiver)),
      timeline_(static_cast<int>(kSpec.rate), kTimelineWindow) {
    const PulseLock lock(connection_);
    stream_.reset(pa_stream_new(connection_.context(), "Pictavo recording", &kSpec, nullptr));
    if (!stream_) {
        throw RecordingError(goneMessage);
    }
    pa_stream_set_state_callback(stream_.get(), onState, this);
    pa_stream_set_read_callback(stream_.get(), onRead, this);

    // A small fragment with ADJUST_LATENCY asks the source for short blocks, so they arrive
    // right after capture; some sources still send seconds at a time, which counting absorbs.
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<uint32_t>(-1);
    attr.fragsize = static_cast<uint32_t>(pa_usec_to_bytes(
        std::chrono::duration_cast<std::chrono::microseconds>(kFragment).count(), &kSpec));
    pa_stream_state_t state = PA_STREAM_UNCONNECTED;
    if (pa_stream_connect_record(stream_.get(), device.c_str(), &attr, PA_STREAM_ADJUST_LATENCY) >=
        0) {
        while (!settled(state = pa_stream_get_state(stream_.get()))) {
            connection_.wait();
        }
    }
    if (state != PA_STREAM_READY) {
        pa_stream_set_state_callback(stream_.get(), nullptr, nullptr);
        pa_stream_set_read_callback(stream_.get(), nullptr, nullptr);
        pa_stream_disconnect(stream_.get());
        stream_.reset();  // while the event thread is locked out
        throw RecordingError(goneMessage);
    }
}

SourceStream::~SourceStream() {
    const PulseLock lock(connection_);
    pa_stream_set_state_callback(stream_.get(), nullptr, nullptr);
    pa_stream_set_read_callback(stream_.get(), nullptr, nullptr);
    pa_stream_disconnect(stream_.get());
    stream_.reset();  // while the event thread is locked out
}

void SourceStream::onState(pa_stream* /*stream*/, void* userdata) {
    static_cast<SourceStream*>(userdata)->connection_.signal();
}

void SourceStream::onRead(pa_stream* /*stream*/, size_t /*bytes*/, void* userdata) {
    static_cast<SourceStream*>(userdata)->readAvailable();
}

void SourceStream::readAvailable() {
    const auto now = Clock::now();
    const void* data = nullptr;
    size_t bytes = 0;
    while (pa_stream_peek(stream_.get(), &data, &bytes) == 0 && bytes > 0) {
        const Clock::time_point captured =
            timeline_.place(now, static_cast<int64_t>(bytes / kFrameBytes));
        if (data) {
            receiver_(captured, {static_cast<const float*>(data), bytes / sizeof(float)});
        } else {
            // A hole: the server lost this much; its length keeps the count right.
            const std::vector<float> silence(bytes / sizeof(float), 0.0f);
            receiver_(captured, silence);
        }
        pa_stream_drop(stream_.get());
    }
}

}  // namespace pictavo::recorder
