#include "recorder/engine/video_encoder.h"

#include <libyuv/convert_from_argb.h>
#include <libyuv/scale.h>

#include <algorithm>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/error.h>
#include <libavutil/opt.h>
}

namespace pictavo::recorder {

namespace {

// 90 kHz, the clock video in MP4 is usually kept on; microseconds map onto it without drift
// worth a frame.
constexpr AVRational kTimeBase{1, 90000};

std::string errorText(int error) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

std::string codecLabel(const std::string& codec) {
    return codec == "hevc" ? "HEVC" : "H.264";
}

void setPrivate(AVCodecContext* context, const char* key, const std::string& value) {
    // An option this build's wrapper doesn't know only costs its refinement, so it is not fatal.
    av_opt_set(context->priv_data, key, value.c_str(), 0);
}

void applyRateControl(AVCodecContext* context, const VideoEncoderConfig& config) {
    const int64_t bps = config.bitrateKbps * 1000;
    if (config.rateControl == "quality") {
        setPrivate(context, "crf", std::to_string(crfForQuality(config.quality)));
    } else if (config.rateControl == "cbr") {
        context->bit_rate = bps;
        context->rc_min_rate = bps;
        context->rc_max_rate = bps;
        context->rc_buffer_size = static_cast<int>(std::min<int64_t>(bps, INT32_MAX));
        // Without HRD signalling x264 undershoots on a still screen; filler data holds the rate.
        setPrivate(context, "nal-hrd", "cbr");
    } else {
        // A quality target that the bitrate only caps: a screen mostly needs a fraction of any
        // average worth asking for, and an average target spends all of it anyway. The buffer
        // of two seconds lets a burst (a window opening) through while the cap holds over any
        // stretch a player buffers.
        setPrivate(context, "crf", std::to_string(crfForQuality(config.quality)));
        context->rc_max_rate = bps;
        context->rc_buffer_size = static_cast<int>(std::min<int64_t>(bps * 2, INT32_MAX));
    }
}

void applyCodecOptions(AVCodecContext* context, const VideoEncoderConfig& config) {
    if (config.codec == "hevc") {
        // x265 costs about twice x264 at the same preset; its fastest one keeps up best.
        setPrivate(context, "preset", "ultrafast");
        setPrivate(context, "x265-params", "log-level=error:scenecut=0");
    } else {
        setPrivate(context, "preset", "veryfast");
        // Scene cuts are a generic context option that the wrapper's private options never see
        // (setting it there did nothing); x264 takes it directly.
        setPrivate(context, "x264-params", "scenecut=0");
    }
    // Key frames only where the schedule puts them: the encoders' scene-cut guesses fire at
    // random on a still screen and would make the spacing the user chose meaningless.
    // A forced key frame must be one a player can start from.
    setPrivate(context, "forced-idr", "1");
}

const AVCodec* findEncoder(const std::string& codec) {
    const AVCodec* encoder = avcodec_find_encoder_by_name(codec == "hevc" ? "libx265" : "libx264");
    if (encoder == nullptr) {
        throw RecordingError("This system has no " + codecLabel(codec) + " encoder.");
    }
    return encoder;
}

}  // namespace

VideoEncoderConfig VideoEncoderConfig::from(const RecordingOptions& options) {
    VideoEncoderConfig config;
    config.size = outputSize(options.area, options.outputHeight);
    config.fps = std::max(1, options.fps);
    config.codec = resolveCodec(options.codec, config.size);
    config.rateControl = options.rateControl;
    config.bitrateKbps = options.bitrateKbps > 0
                             ? options.bitrateKbps
                             : automaticBitrateKbps(config.size, config.fps, config.codec);
    config.quality = options.quality;
    config.keyframeSeconds = options.keyframeSeconds;
    return config;
}

double crfForQuality(int quality) {
    const int q = std::clamp(quality, 1, 100);
    return 51.0 - (q - 1) * 41.0 / 99.0;
}

void VideoEncoder::ContextDeleter::operator()(AVCodecContext* context) const {
    avcodec_free_context(&context);
}
void VideoEncoder::FrameDeleter::operator()(AVFrame* frame) const {
    av_frame_free(&frame);
}
void VideoEncoder::PacketDeleter::operator()(AVPacket* packet) const {
    av_packet_free(&packet);
}

VideoEncoder::VideoEncoder(const VideoEncoderConfig& config)
    : keyframes_(std::chrono::seconds(config.keyframeSeconds)),
      frameDuration_(kTimeBase.den / std::max(1, config.fps)) {
    const AVCodec* encoder = findEncoder(config.codec);
    context_.reset(avcodec_alloc_context3(encoder));
    picture_.reset(av_frame_alloc());
    packet_.reset(av_packet_alloc());
    if (!context_ || !picture_ || !packet_) {
        throw RecordingError("Not enough memory to start the video encoder.");
    }
    AVCodecContext* context = context_.get();
    context->width = config.size.width;
    context->height = config.size.height;
    context->pix_fmt = AV_PIX_FMT_YUV420P;
    context->time_base = kTimeBase;
    context->framerate = AVRational{config.fps, 1};
    // Key frames come from the schedule; the encoder's own count is only a far fallback.
    context->gop_size = config.fps * std::max(1, config.keyframeSeconds) * 10;
    // No reordering: the fragmented file's header is written before the encoder's reorder delay
    // shows, so B-frames would shift every time stamp and lose the last frame to the edit list.
    // It also lets each frame reach the disk a few frames sooner.
    context->max_b_frames = 0;
    context->colorspace = AVCOL_SPC_SMPTE170M;
    context->color_range = AVCOL_RANGE_MPEG;
    context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;  // MP4 keeps the parameter sets in the header
    applyRateControl(context, config);
    applyCodecOptions(context, config);
    const int opened = avcodec_open2(context, encoder, nullptr);
    if (opened < 0) {
        throw RecordingError("The " + codecLabel(config.codec) + " encoder can't record video of " +
                             std::to_string(config.size.width) + "×" +
                             std::to_string(config.size.height) + " pixels (" + errorText(opened) +
                             ").");
    }
    picture_->format = AV_PIX_FMT_YUV420P;
    picture_->width = config.size.width;
    picture_->height = config.size.height;
    picture_->colorspace = AVCOL_SPC_SMPTE170M;
    picture_->color_range = AVCOL_RANGE_MPEG;
    if (av_frame_get_buffer(picture_.get(), 0) < 0) {
        throw RecordingError("Not enough memory to start the video encoder.");
    }
}

VideoEncoder::~VideoEncoder() = default;

const AVCodecContext* VideoEncoder::context() const {
    return context_.get();
}

void VideoEncoder::encode(const FrameImage& frame, std::chrono::microseconds fileTime,
                          const PacketSink& sink) {
    if (av_frame_make_writable(picture_.get()) < 0) {
        throw RecordingError("Not enough memory for the video encoder.");
    }
    convert(frame);
    converted_ = true;
    send(fileTime, sink);
}

void VideoEncoder::repeat(std::chrono::microseconds fileTime, const PacketSink& sink) {
    // The encoders copy the picture when it is sent, so it still holds the last frame.
    if (converted_) {
        send(fileTime, sink);
    }
}

void VideoEncoder::send(std::chrono::microseconds fileTime, const PacketSink& sink) {
    // Equal times would make the muxer refuse the packet; a tick later is invisible.
    const int64_t pts =
        std::max(av_rescale_q(fileTime.count(), AVRational{1, 1000000}, kTimeBase), lastPts_ + 1);
    lastPts_ = pts;
    picture_->pts = pts;
    const bool key = keyframes_.isKeyframe(fileTime);
    picture_->pict_type = key ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    picture_->key_frame = key ? 1 : 0;
    const int sent = avcodec_send_frame(context_.get(), picture_.get());
    if (sent < 0) {
        throw RecordingError("The video encoder failed (" + errorText(sent) + ").");
    }
    drainPackets(sink);
}

void VideoEncoder::flush(const PacketSink& sink) {
    const int sent = avcodec_send_frame(context_.get(), nullptr);
    if (sent < 0 && sent != AVERROR_EOF) {
        throw RecordingError("The video encoder failed (" + errorText(sent) + ").");
    }
    drainPackets(sink);
}

void VideoEncoder::convert(const FrameImage& frame) {
    AVFrame* out = picture_.get();
    const auto* argb = reinterpret_cast<const uint8_t*>(frame.pixels.data());
    if (frame.width == out->width && frame.height == out->height) {
        libyuv::ARGBToI420(argb, frame.strideBytes(), out->data[0], out->linesize[0], out->data[1],
                           out->linesize[1], out->data[2], out->linesize[2], frame.width,
                           frame.height);
        return;
    }
    const int chromaWidth = (frame.width + 1) / 2;
    const size_t lumaSize = static_cast<size_t>(frame.width) * frame.height;
    const size_t chromaSize = static_cast<size_t>(chromaWidth) * ((frame.height + 1) / 2);
    fullSizePlanes_.resize(lumaSize + 2 * chromaSize);
    uint8_t* y = fullSizePlanes_.data();
    uint8_t* u = y + lumaSize;
    uint8_t* v = u + chromaSize;
    libyuv::ARGBToI420(argb, frame.strideBytes(), y, frame.width, u, chromaWidth, v, chromaWidth,
                       frame.width, frame.height);
    libyuv::I420Scale(y, frame.width, u, chromaWidth, v, chromaWidth, frame.width, frame.height,
                      out->data[0], out->linesize[0], out->data[1], out->linesize[1], out->data[2],
                      out->linesize[2], out->width, out->height, libyuv::kFilterBilinear);
}

void VideoEncoder::drainPackets(const PacketSink& sink) {
    while (true) {
        const int received = avcodec_receive_packet(context_.get(), packet_.get());
        if (received == AVERROR(EAGAIN) || received == AVERROR_EOF) {
            return;
        }
        if (received < 0) {
            throw RecordingError("The video encoder failed (" + errorText(received) + ").");
        }
        // The wrapper leaves durations unset; without them the muxer guesses the last frame's.
        if (packet_->duration <= 0) {
            packet_->duration = frameDuration_;
        }
        sink(*packet_);
        av_packet_unref(packet_.get());
    }
}

}  // namespace pictavo::recorder
