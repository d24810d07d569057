#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "recorder/engine/packet_sink.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace pictavo::recorder {

// FFmpeg's own AAC encoder at 48 kHz stereo, fed interleaved float samples of any length.
//
// A decoder's output starts with `primingFrames()` of the encoder's warm-up before the first
// sample given. Fragmented MP4 has no way to skip them (its edit list is written before the
// first packet), so the first sample given is stamped at primingFrames(): packets start at 0,
// and the decoded sound plays exactly at the time stamps of what was fed in. The caller feeds
// from that frame on. The context's time base is 1/48000.
class AacEncoder {
public:
    static constexpr int kSampleRate = 48000;
    static constexpr int kChannels = 2;
    static constexpr int64_t kBitRate = 160000;

    AacEncoder();
    const AVCodecContext* context() const { return context_.get(); }
    int64_t primingFrames() const { return context_->initial_padding; }

    void encode(std::span<const float> interleaved, const PacketSink& sink);
    // Encodes what is left, as a shorter last frame, and drains the encoder.
    void flush(const PacketSink& sink);

private:
    struct ContextFree {
        void operator()(AVCodecContext* c) const { avcodec_free_context(&c); }
    };
    struct FrameFree {
        void operator()(AVFrame* f) const { av_frame_free(&f); }
    };
    struct PacketFree {
        void operator()(AVPacket* p) const { av_packet_free(&p); }
    };

    void sendFrame(const float* interleaved, size_t frames, const PacketSink& sink);
    void receivePackets(const PacketSink& sink);

    std::unique_ptr<AVCodecContext, ContextFree> context_;
    std::unique_ptr<AVFrame, FrameFree> frame_;
    std::unique_ptr<AVPacket, PacketFree> packet_;
    std::vector<float> pending_;  // interleaved, less than one frame's worth between calls
    int64_t nextPts_ = 0;
};

}  // namespace pictavo::recorder
