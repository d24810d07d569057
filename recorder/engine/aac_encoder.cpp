/*
 * Cuts a stream of interleaved samples into the frame size the AAC encoder wants and passes the
 * resulting packets to the caller's sink. encode() queues samples and sends each full frame,
 * keeping the rest for the next call; flush() sends that rest and ends the stream. Both go through
 * sendFrame(), which splits the channels, stamps the frame and collects whatever packets are
 * ready.
 */
#include "recorder/engine/aac_encoder.h"

#include "recorder/engine/recording_options.h"

extern "C" {
#include <libavutil/channel_layout.h>
}

namespace pictavo::recorder {

namespace {

void check(int result, const char* what) {
    if (result < 0) {
        throw RecordingError(std::string("The sound encoder failed (") + what + ").");
    }
}

}  // namespace

AacEncoder::AacEncoder() : frame_(av_frame_alloc()), packet_(av_packet_alloc()) {
    const AVCodec* const codec = avcodec_find_encoder_by_name("aac");
    if (!codec || !frame_ || !packet_) {
        throw RecordingError("This system has no AAC encoder for the sound.");
    }
    context_.reset(avcodec_alloc_context3(codec));
    if (!context_) {
        throw RecordingError("This system has no AAC encoder for the sound.");
    }
    AVCodecContext& c = *context_;
    c.sample_fmt = AV_SAMPLE_FMT_FLTP;
    c.sample_rate = kSampleRate;
    c.bit_rate = kBitRate;
    // One tick per sample, so time stamps are plain sample counts.
    c.time_base = {1, kSampleRate};
    const AVChannelLayout stereo = AV_CHANNEL_LAYOUT_STEREO;
    check(av_channel_layout_copy(&c.ch_layout, &stereo), "layout");
    // MP4 keeps the decoder configuration in the header, not in every packet.
    c.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    check(avcodec_open2(&c, codec, nullptr), "open");
    nextPts_ = c.initial_padding;

    frame_->format = c.sample_fmt;
    frame_->sample_rate = c.sample_rate;
    // The buffer is made for a full frame, so sendFrame() must not be given more than frame_size
    // samples per channel.
    frame_->nb_samples = c.frame_size;
    check(av_channel_layout_copy(&frame_->ch_layout, &c.ch_layout), "layout");
    check(av_frame_get_buffer(frame_.get(), 0), "buffer");
}

void AacEncoder::encode(std::span<const float> interleaved, const PacketSink& sink) {
    pending_.insert(pending_.end(), interleaved.begin(), interleaved.end());
    const size_t frameSize = static_cast<size_t>(context_->frame_size);
    size_t used = 0;
    // With a frame size of 1024, a frame takes 2048 floats: 5000 pending ones make two frames and
    // leave 904.
    while (pending_.size() - used >= frameSize * kChannels) {
        sendFrame(pending_.data() + used, frameSize, sink);
        used += frameSize * kChannels;
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<ptrdiff_t>(used));
}

void AacEncoder::flush(const PacketSink& sink) {
    if (!pending_.empty()) {
        sendFrame(pending_.data(), pending_.size() / kChannels, sink);
        pending_.clear();
    }
    // A null frame tells the encoder that the input has ended, so nothing can be encoded after
    // flush().
    check(avcodec_send_frame(context_.get(), nullptr), "flush");
    receivePackets(sink);
}

void AacEncoder::sendFrame(const float* interleaved, size_t frames, const PacketSink& sink) {
    // The encoder may still hold a reference to the last frame's data; this gives the frame a
    // buffer of its own before it is overwritten.
    check(av_frame_make_writable(frame_.get()), "buffer");
    frame_->nb_samples = static_cast<int>(frames);
    auto* const left = reinterpret_cast<float*>(frame_->data[0]);
    auto* const right = reinterpret_cast<float*>(frame_->data[1]);
    for (size_t i = 0; i < frames; ++i) {
        left[i] = interleaved[2 * i];
        right[i] = interleaved[2 * i + 1];
    }
    frame_->pts = nextPts_;
    nextPts_ += static_cast<int64_t>(frames);
    check(avcodec_send_frame(context_.get(), frame_.get()), "send");
    receivePackets(sink);
}

void AacEncoder::receivePackets(const PacketSink& sink) {
    while (true) {
        const int result = avcodec_receive_packet(context_.get(), packet_.get());
        // EAGAIN means the encoder wants more input first, EOF that it is fully drained; neither
        // is a failure.
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) {
            return;
        }
        check(result, "receive");
        // The packet is reused, so the sink must take what it needs before it returns.
        sink(*packet_);
        av_packet_unref(packet_.get());
    }
}

}  // namespace pictavo::recorder
