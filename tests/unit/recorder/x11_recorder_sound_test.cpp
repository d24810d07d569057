#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include "colour_window.h"
#include "media_probe.h"
#include "recorder/engine/recorder.h"

namespace pictavo::recorder {
namespace {

using namespace std::chrono_literals;
using recorder_test::ColourWindow;
using recorder_test::probeMedia;
using recorder_test::runCommand;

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

// A whole recording with the computer's sound and the microphone, as the plug-in starts it: the
// file must carry both tracks, as long as each other, and the microphone's tone must be heard.
TEST(X11RecorderSoundTest, PictureAndSoundTracksRunTogether) {
    if (std::getenv("DISPLAY") == nullptr || std::getenv("PULSE_SERVER") == nullptr) {
        GTEST_SKIP() << "needs an X session and a sound server "
                        "(scripts/with-x-session.sh scripts/with-pulse-session.sh)";
    }
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("pictavo-recorder-sound-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const CaptureArea area{100, 100, 320, 240};
    ColourWindow window(area.x, area.y, area.width, area.height, 0x2040D0);
    ASSERT_TRUE(window.ok());
    RecordingOptions options;
    options.area = area;
    options.path = (folder / "with-sound.mp4").string();
    options.systemAudio = true;
    options.microphone = true;

    auto recorder = Recorder::start(options);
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
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace
}  // namespace pictavo::recorder
