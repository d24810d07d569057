#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "media_probe.h"
#include "recorder/engine/mp4_writer.h"
#include "recorder/engine/video_encoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
}

namespace pictavo::recorder {
namespace {

using namespace std::chrono_literals;

class VideoFileTest : public ::testing::Test {
protected:
    void SetUp() override {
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
        const std::string path = (folder_ / (config.codec + ".mp4")).string();
        VideoEncoder encoder(config);
        Mp4Writer writer(path);
        const int stream = writer.addStream(encoder.context());
        writer.begin();
        const PacketSink sink = [&](AVPacket& packet) {
            writer.write(stream, packet, encoder.context()->time_base);
        };
        FrameImage frame;
        frame.resize(config.size.width, config.size.height);
        for (const int64_t ms : timesMs) {
            std::fill(frame.pixels.begin(), frame.pixels.end(),
                      0xFF000000u | (ms * 0x010101 % 0xFFFFFF));
            encoder.encode(frame, std::chrono::milliseconds(ms), sink);
        }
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

TEST_F(VideoFileTest, RefusesASizeTheEncoderCannotTakeWithAMessage) {
    VideoEncoderConfig config;
    config.codec = "hevc";
    config.size = {16384, 16384};
    config.bitrateKbps = 1000;
    try {
        VideoEncoder encoder(config);
        ADD_FAILURE() << "x265 opened at 16384x16384";
    } catch (const RecordingError& error) {
        EXPECT_NE(std::string(error.what()).find("16384"), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace pictavo::recorder
