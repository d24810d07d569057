#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "recorder/engine/frame_image.h"
#include "recorder/engine/keyframe_schedule.h"
#include "recorder/engine/packet_sink.h"
#include "recorder/engine/recording_options.h"

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

namespace pictavo::recorder {

// What the video encoder is asked for, resolved from the recording options.
struct VideoEncoderConfig {
    VideoSize size;
    int fps = 30;
    std::string codec = "h264";       // "h264" or "hevc"
    std::string rateControl = "vbr";  // "vbr", "cbr" or "quality"
    int64_t bitrateKbps = 0;          // already resolved: never 0; only a ceiling with "vbr"
    int quality = 70;                 // the target of "quality" and "vbr"
    int keyframeSeconds = 2;

    static VideoEncoderConfig from(const RecordingOptions& options);
};

// Constant rate factor for quality 1 (worst) to 100 (best): 51 down to 10. CRF 0 is never used:
// it turns x264 lossless with a profile few players decode.
double crfForQuality(int quality);

// Turns captured frames of any size into H.264 or HEVC packets of the configured size. Frames are
// converted with libyuv (BT.601, limited range, tagged so) and scaled as I420 when their size
// differs: a plane and a half per pixel costs less to scale than four bytes of ARGB.
// Used from one thread at a time.
class VideoEncoder {
public:
    // Throws RecordingError when the encoder can't be opened with this size or these settings.
    explicit VideoEncoder(const VideoEncoderConfig& config);
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // The muxer copies the stream's parameters from it; packets are in its time base.
    const AVCodecContext* context() const;

    // fileTime is the frame's place on the file's timeline; times must increase.
    void encode(const FrameImage& frame, std::chrono::microseconds fileTime,
                const PacketSink& sink);
    // Encodes the picture of the previous encode() again at fileTime, without converting it:
    // a still screen's frame pushes the frames the encoder holds back for its look-ahead out.
    // Does nothing before the first encode().
    void repeat(std::chrono::microseconds fileTime, const PacketSink& sink);
    // Hands out the frames the encoder still holds. No encode() after it.
    void flush(const PacketSink& sink);

private:
    void convert(const FrameImage& frame);
    void send(std::chrono::microseconds fileTime, const PacketSink& sink);
    void drainPackets(const PacketSink& sink);

    struct ContextDeleter {
        void operator()(AVCodecContext* context) const;
    };
    struct FrameDeleter {
        void operator()(AVFrame* frame) const;
    };
    struct PacketDeleter {
        void operator()(AVPacket* packet) const;
    };

    std::unique_ptr<AVCodecContext, ContextDeleter> context_;
    std::unique_ptr<AVFrame, FrameDeleter> picture_;
    std::unique_ptr<AVPacket, PacketDeleter> packet_;
    KeyframeSchedule keyframes_;
    std::vector<uint8_t> fullSizePlanes_;  // I420 at the captured size, when scaling
    int64_t frameDuration_ = 0;            // in the time base
    int64_t lastPts_ = -1;
    bool converted_ = false;  // the picture holds a frame
};

}  // namespace pictavo::recorder
