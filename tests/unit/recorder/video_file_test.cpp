/*
 * Encodes synthetic frames with VideoEncoder, muxes them with Mp4Writer and reads the finished MP4
 * files back to check key frames, duration, size and bitrate. The order is the same wherever a
 * file is written: the opened encoder describes the stream to the writer, packets reach the file
 * through a sink, and the encoder is flushed before the writer finishes. Two tests write no file:
 * one inspects the options of an opened encoder, the other expects the opening to fail.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "media_probe.h"
#include "recorder/engine/mp4_writer.h"
#include "recorder/engine/video_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
#include <libavutil/opt.h>
}

namespace pictavo::recorder {
namespace {

using namespace std::chrono_literals;

class VideoFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        folder_ = std::filesystem::temp_directory_path() /
                  ("pictavo-video-file-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
        av_log_set_level(AV_LOG_ERROR);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // Encodes a grey frame at each of `times` into a file and finishes it.
    std::string encode(const VideoEncoderConfig& config, const std::vector<int64_t>& timesMs) {
        // The name depends on the codec alone, so a second call with the same codec in one test
        // writes to the same path. Probe each file before encoding the next.
        const std::string path = (folder_ / (config.codec + ".mp4")).string();
        VideoEncoder encoder(config);
        Mp4Writer writer(path);
        const int stream = writer.addStream(encoder.context());
        writer.begin();
        // The sink holds references to the writer, the encoder and the stream index, so it must
        // not outlive this call. The encoder's time base goes along because the packet's
        // timestamps are counted in it.
        const PacketSink sink = [&](AVPacket& packet) {
            writer.write(stream, packet, encoder.context()->time_base);
        };
        FrameImage frame;
        frame.resize(config.size.width, config.size.height);
        // 0xFFFFFF is 255 times 0x010101, so the remainder is (ms % 255) * 0x010101, which has
        // three equal channels. At 300 ms that is 45, or 0xFF2D2D2D. Neighbouring frames thus
        // differ in brightness.
        for (const int64_t ms : timesMs) {
            std::fill(frame.pixels.begin(), frame.pixels.end(),
                      0xFF000000u | (ms * 0x010101 % 0xFFFFFF));
            encoder.encode(frame, std::chrono::milliseconds(ms), sink);
        }
        // Encoders may hold frames back, so the flush has to deliver the last packets while the
        // writer can still take them.
        encoder.flush(sink);
        writer.finish();
        return path;
    }

    std::filesystem::path folder_;
};

TEST_F(VideoFileTest, PlacesKeyFramesByTimeWhenFramesGoMissing) {
    VideoEncoderConfig config;
    config.size = {160, 120};
    config.fps = 20;
    config.bitrateKbps = 500;
    config.keyframeSeconds = 1;
    std::vector<int64_t> times;
    for (int64_t ms = 0; ms < 4000; ms += 50) {
        if (ms < 700 || ms > 2150) {  // nothing captured from 0.7 s to 2.15 s
            times.push_back(ms);
        }
    }
    // The frames stop at 650 ms and go on at 2200 ms. The key-frame times of 1 s and 2 s both pass
    // in the hole, so the frame at 2.2 s answers for both, and the next key frame comes at 3.0 s
    // on the grid, not at 3.2 s.
    const auto keys = recorder_test::keyframeTimes(encode(config, times));
    const std::vector<double> expected{0.0, 2.2, 3.0};
    ASSERT_EQ(keys.size(), expected.size()) << ::testing::PrintToString(keys);
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_NEAR(keys[i], expected[i], 0.001) << i;
    }
}

// Frames go missing just before the end: the last frame is still shown for one frame's time, as
// the fragments recorded it, not for as long as the gap before it.
TEST_F(VideoFileTest, TheLastFrameAfterAGapLastsOneFrame) {
    VideoEncoderConfig config;
    config.size = {160, 120};
    config.fps = 20;
    config.bitrateKbps = 500;
    std::vector<int64_t> times;
    for (int64_t ms = 0; ms <= 1000; ms += 50) {
        times.push_back(ms);
    }
    // Starts at 1.5 s and lasts 50 ms at 20 fps, so the file ends at 1.55 s. Repeating the 500 ms
    // gap would give 2.0 s.
    times.push_back(1500);
    EXPECT_NEAR(recorder_test::probeMedia(encode(config, times)).duration, 1.55, 0.01);
}

TEST_F(VideoFileTest, EncodesEveryRateControlAtTheAskedSize) {
    for (const std::string rateControl : {"vbr", "cbr", "quality"}) {
        VideoEncoderConfig config;
        config.size = {320, 180};
        config.fps = 25;
        config.bitrateKbps = 800;
        config.rateControl = rateControl;
        config.quality = 100;
        std::vector<int64_t> times;
        // Steps of 40 ms from 0 to 960 make the 25 frames expected below, so a frame lost in the
        // encoder's delay would show in the count.
        for (int64_t ms = 0; ms < 1000; ms += 40) {
            times.push_back(ms);
        }
        const auto facts = recorder_test::probeMedia(encode(config, times));
        ASSERT_NE(facts.video(), nullptr) << rateControl;
        EXPECT_EQ(facts.video()->width, 320) << rateControl;
        EXPECT_EQ(facts.video()->height, 180) << rateControl;
        EXPECT_EQ(facts.video()->frames, 25) << rateControl;
    }
}

// What the encoder was opened with: its private quality target, and the rates and buffer that
// it reports as the stream's coded-picture-buffer properties (the values it really works to).
struct OpenedRates {
    // av_opt_get_double leaves this alone when it fails, so -1 stands for no quality target. The
    // rates likewise stay 0 when the encoder reports no buffer properties.
    double crf = -1;
    int64_t bitRate = 0;
    int64_t maxRate = 0;
    int64_t bufferSize = 0;
};

OpenedRates openedRates(const VideoEncoder& encoder) {
    const AVCodecContext* context = encoder.context();
    OpenedRates rates;
    av_opt_get_double(context->priv_data, "crf", 0, &rates.crf);
    rates.bitRate = context->bit_rate;
    for (int i = 0; i < context->nb_coded_side_data; ++i) {
        if (context->coded_side_data[i].type == AV_PKT_DATA_CPB_PROPERTIES) {
            const auto* cpb =
                reinterpret_cast<const AVCPBProperties*>(context->coded_side_data[i].data);
            rates.maxRate = cpb->max_bitrate;
            rates.bufferSize = cpb->buffer_size;
        }
    }
    return rates;
}

TEST_F(VideoFileTest, VbrIsTheQualityTargetCappedByTheBitrateAndTheOtherModesStayAsTheyWere) {
    // About 22.42, that is 51 - 69 * 41 / 99.
    const double crf70 = crfForQuality(70);
    const struct {
        std::string codec;
        std::string rateControl;
        // For 3000 kbps, vbr has no average rate but a cap of 3,000,000 bit/s and a buffer of two
        // seconds at that cap. In cbr the average equals the cap and the buffer holds one second.
        // Quality mode has neither rate nor buffer.
        OpenedRates expected;
    } cases[] = {
        {"h264", "vbr", {crf70, 0, 3'000'000, 6'000'000}},
        {"hevc", "vbr", {crf70, 0, 3'000'000, 6'000'000}},
        {"h264", "cbr", {-1, 3'000'000, 3'000'000, 3'000'000}},
        {"hevc", "cbr", {-1, 3'000'000, 3'000'000, 3'000'000}},
        {"h264", "quality", {crf70, 0, 0, 0}},
        {"hevc", "quality", {crf70, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        VideoEncoderConfig config;
        config.size = {320, 240};
        config.codec = c.codec;
        config.rateControl = c.rateControl;
        config.bitrateKbps = 3000;
        config.quality = 70;
        // Opening the encoder is enough to settle these values, so no frame is encoded.
        const VideoEncoder encoder(config);
        const OpenedRates rates = openedRates(encoder);
        const std::string name = c.codec + " " + c.rateControl;
        EXPECT_NEAR(rates.crf, c.expected.crf, 0.01) << name;
        EXPECT_EQ(rates.bitRate, c.expected.bitRate) << name;
        EXPECT_EQ(rates.maxRate, c.expected.maxRate) << name;
        EXPECT_EQ(rates.bufferSize, c.expected.bufferSize) << name;
    }
}

// Noise in every pixel of every frame is more than any cap allows at the best quality, so the
// cap is what holds the file's size.
TEST_F(VideoFileTest, VbrNeverSpendsMoreThanItsCapOnABusyScene) {
    constexpr int kSeconds = 6;
    constexpr int64_t kCapKbps = 1500;
    for (const std::string codec : {"h264", "hevc"}) {
        VideoEncoderConfig config;
        config.size = {320, 240};
        config.fps = 30;
        config.codec = codec;
        config.rateControl = "vbr";
        config.bitrateKbps = kCapKbps;
        config.quality = 100;
        const std::string path = (folder_ / (codec + "-noise.mp4")).string();
        {
            // The inner scope destroys the writer and the encoder before the file is measured.
            VideoEncoder encoder(config);
            Mp4Writer writer(path);
            const int stream = writer.addStream(encoder.context());
            writer.begin();
            const PacketSink sink = [&](AVPacket& packet) {
                writer.write(stream, packet, encoder.context()->time_base);
            };
            // A fixed seed, set anew for each codec, gives both codecs the same noise on every
            // run.
            std::mt19937 random(7);
            FrameImage frame;
            frame.resize(320, 240);
            for (int n = 0; n < kSeconds * 30; ++n) {
                for (uint32_t& pixel : frame.pixels) {
                    pixel = 0xFF000000u | (random() & 0xFFFFFFu);
                }
                // Computed from the frame number, so truncation does not add up: frame 1 is at
                // 33,333 us and frame 30 at exactly 1,000,000 us.
                encoder.encode(frame, std::chrono::microseconds(n * 1'000'000LL / 30), sink);
            }
            encoder.flush(sink);
            writer.finish();
        }
        const auto facts = recorder_test::probeMedia(path);
        ASSERT_NEAR(facts.duration, kSeconds, 0.1) << codec;
        // Bytes to kilobits per second over the probed duration. With a cap of 1500 and six
        // seconds, the limits below come to 2000 and 750 kbps.
        const double kbps = std::filesystem::file_size(path) * 8.0 / 1000.0 / facts.duration;
        // The buffer may start full: two seconds of the cap on top, spread over the file.
        EXPECT_LE(kbps, kCapKbps * (1.0 + 2.0 / kSeconds)) << codec;
        // ... and the cap is what held it: the quality alone would have spent far more.
        EXPECT_GE(kbps, kCapKbps * 0.5) << codec;
    }
}

TEST_F(VideoFileTest, RefusesASizeTheEncoderCannotTakeWithAMessage) {
    VideoEncoderConfig config;
    config.codec = "hevc";
    config.size = {16384, 16384};
    config.bitrateKbps = 1000;
    try {
        // The constructor itself has to throw. An exception of another type is not caught here and
        // fails the test too.
        VideoEncoder encoder(config);
        ADD_FAILURE() << "x265 opened at 16384x16384";
    } catch (const RecordingError& error) {
        EXPECT_NE(std::string(error.what()).find("16384"), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace pictavo::recorder
