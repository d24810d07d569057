#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <sstream>
#include <thread>

#include "colour_window.h"
#include "media_probe.h"
#include "recorder/engine/recorder.h"
#include "tone_player.h"

namespace pictavo::recorder {
namespace {

using namespace std::chrono_literals;
using recorder_test::ColourWindow;
using recorder_test::probeMedia;
using recorder_test::runCommand;
using recorder_test::TonePlayer;

struct StreamTiming {
    std::string type;
    double start = 0;
    double duration = 0;
};

// Each stream's type, start and length as ffprobe reads them.
std::vector<StreamTiming> streamTimings(const std::string& path) {
    std::istringstream lines(runCommand(
        "ffprobe -v error -show_entries stream=codec_type,start_time,duration -of csv=p=0 '" +
        path + "'"));
    std::vector<StreamTiming> timings;
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        StreamTiming timing;
        std::string start;
        std::string duration;
        std::getline(fields, timing.type, ',');
        std::getline(fields, start, ',');
        std::getline(fields, duration, ',');
        timing.start = std::atof(start.c_str());
        timing.duration = std::atof(duration.c_str());
        timings.push_back(timing);
    }
    return timings;
}

// The mean loudness of the sound track in dB (-91 is digital silence).
double meanVolume(const std::string& path) {
    const std::string report = runCommand("ffmpeg -v info -nostats -i '" + path +
                                          "' -map 0:a -af volumedetect -f null - 2>&1");
    const auto at = report.find("mean_volume:");
    return at == std::string::npos ? -200 : std::atof(report.c_str() + at + 12);
}

// Recordings with sound into a folder of their own, under an X session and a sound server.
class X11RecorderSoundTest : public testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr || std::getenv("PULSE_SERVER") == nullptr) {
            GTEST_SKIP() << "needs an X session and a sound server "
                            "(scripts/with-x-session.sh scripts/with-pulse-session.sh)";
        }
        folder_ = std::filesystem::temp_directory_path() /
                  ("pictavo-recorder-sound-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    RecordingOptions options(const CaptureArea& area) const {
        RecordingOptions options;
        options.area = area;
        options.path = (folder_ / "recording.mp4").string();
        options.systemAudio = true;
        return options;
    }

    std::filesystem::path folder_;
};

// A whole recording with the computer's sound and the microphone, as the plug-in starts it: the
// file must carry both tracks, as long as each other, and the microphone's tone must be heard.
TEST_F(X11RecorderSoundTest, PictureAndSoundTracksRunTogether) {
    const CaptureArea area{100, 100, 320, 240};
    ColourWindow window(area.x, area.y, area.width, area.height, 0x2040D0);
    ASSERT_TRUE(window.ok());
    RecordingOptions options = this->options(area);
    options.microphone = true;

    auto recorder = Recorder::start(options);
    EXPECT_EQ(recorder->info().soundWarning, "");
    std::this_thread::sleep_for(1500ms);
    recorder->pause();
    std::this_thread::sleep_for(500ms);
    recorder->resume();
    std::this_thread::sleep_for(1500ms);
    recorder->stop();

    ASSERT_TRUE(probeMedia(options.path).readable);
    const std::vector<StreamTiming> timings = streamTimings(options.path);
    ASSERT_EQ(timings.size(), 2u);
    const auto& video = timings[0].type == "video" ? timings[0] : timings[1];
    const auto& audio = timings[0].type == "audio" ? timings[0] : timings[1];
    ASSERT_EQ(video.type, "video");
    ASSERT_EQ(audio.type, "audio");
    // Three seconds recorded, the half-second pause left out of both tracks.
    EXPECT_NEAR(video.duration, 3.0, 0.3);
    EXPECT_NEAR(audio.duration, video.duration, 0.25);
    EXPECT_NEAR(audio.start, video.start, 0.05);
    EXPECT_GT(meanVolume(options.path), -50.0) << "the microphone's tone is missing";
}

// When the first sample louder than a whisper plays, in file seconds; negative if none does.
double soundOnset(const std::string& path) {
    double start = 0;
    const std::vector<float> samples = recorder_test::decodeSoundMono(path, start);
    for (size_t i = 0; i < samples.size(); ++i) {
        if (std::abs(samples[i]) > 0.1f) {
            return start + static_cast<double>(i) / 48000.0;
        }
    }
    return -1;
}

// A tone starts playing at the very moment the recorded window turns from red to blue. In the
// file, the tone must begin between the last red frame and the first blue one, give or take
// 20 ms: that is "in step". Something is either already playing when the recording starts, or
// starts playing during it, which changes how the server hands out the computer's sound.
class SoundSyncTest : public X11RecorderSoundTest, public testing::WithParamInterface<bool> {};

TEST_P(SoundSyncTest, ToneStartsWithThePictureChange) {
    const bool playingBefore = GetParam();
    const CaptureArea area{100, 100, 160, 120};
    ColourWindow window(area.x, area.y, area.width, area.height, 0xD02020);
    ASSERT_TRUE(window.ok());
    RecordingOptions options = this->options(area);
    options.fps = 60;
    options.cursor = false;

    std::unique_ptr<TonePlayer> player;
    if (playingBefore) {
        player = std::make_unique<TonePlayer>();
    }
    auto recorder = Recorder::start(options);
    std::this_thread::sleep_for(300ms);
    if (!playingBefore) {
        player = std::make_unique<TonePlayer>();
    }
    ASSERT_TRUE(player->ok());
    std::future<TonePlayer::Clock::time_point> heard = player->playTone(500ms);
    ASSERT_EQ(heard.wait_for(3s), std::future_status::ready);
    std::this_thread::sleep_until(heard.get());
    window.fill(0x2040D0);
    std::this_thread::sleep_for(1200ms);
    recorder->stop();
    player.reset();

    const std::vector<recorder_test::FrameColour> frames =
        recorder_test::frameColours(options.path);
    const auto blue = std::find_if(frames.begin(), frames.end(),
                                   [](const auto& frame) { return frame.b > frame.r; });
    ASSERT_TRUE(blue != frames.end() && blue != frames.begin()) << "no change of colour seen";
    const double lastRed = std::prev(blue)->seconds;
    const double firstBlue = blue->seconds;
    const double onset = soundOnset(options.path);
    ASSERT_GE(onset, 0) << "the tone is missing";
    EXPECT_GE(onset, lastRed - 0.02)
        << "the tone comes " << (firstBlue - onset) * 1000 << " ms before the picture";
    EXPECT_LE(onset, firstBlue + 0.02)
        << "the tone comes " << (onset - lastRed) * 1000 << " ms after the picture";
}

INSTANTIATE_TEST_SUITE_P(X11RecorderSoundTest, SoundSyncTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? "PlayingBeforeTheStart" : "PlayingFromTheMiddle";
                         });

}  // namespace
}  // namespace pictavo::recorder
