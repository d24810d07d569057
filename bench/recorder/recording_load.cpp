// What a recording costs: cores used per recorded second, frame slots missed and the file's
// bitrate, for 1920 × 1080 at 30 and 60 fps (x264 veryfast), with the automatic VBR bitrate and
// at quality 70, with and without sound and an annotation overlay, on four scenes (MovingScene):
// a still desktop, one box moving over it, a video playing on it, and every pixel moving; then
// how long stop() takes to finish a one-minute file.
// Run under an X session (and a sound server for the sound cases), e.g.
//   scripts/with-x-session.sh scripts/with-pulse-session.sh build/bench/recording_load [seconds]
//       [--scene still|box|video|busy] [--finish]
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "moving_scene.h"
#include "recorder/engine/recorder.h"

namespace {

using namespace pictavo::recorder;
using pictavo::bench::MovingScene;
using pictavo::bench::Scene;
using pictavo::bench::sceneName;
using Clock = std::chrono::steady_clock;

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Case {
    const char* name;
    int fps;
    const char* rateControl;
    bool sound;
    bool overlay;
};

// A quarter of the rows carry marks, as a few strokes and boxes would.
std::vector<uint8_t> overlayImage(int width, int height) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 0);
    for (int y = 0; y < height; ++y) {
        if ((y / 40) % 4 != 0) {
            continue;
        }
        for (int x = width / 4; x < width / 2; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            p[0] = 200;  // premultiplied red at alpha 200
            p[3] = 200;
        }
    }
    return rgba;
}

void run(const Case& c, Scene scene, int seconds, const std::string& folder) {
    RecordingOptions options;
    options.area = {0, 0, 1920, 1080};
    options.path = folder + "/" + sceneName(scene) + " " + c.name + ".mp4";
    options.fps = c.fps;
    options.rateControl = c.rateControl;
    options.systemAudio = c.sound;
    options.microphone = c.sound;
    try {
        const double cpu0 = cpuSeconds();
        const auto t0 = Clock::now();
        auto recorder = Recorder::start(options);
        if (c.overlay) {
            const std::vector<uint8_t> image = overlayImage(1920, 1080);
            recorder->setOverlay(image, 1920, 1080);
        }
        std::this_thread::sleep_for(std::chrono::seconds(seconds));
        const RecorderStats stats = recorder->stats();
        const double cpu = cpuSeconds() - cpu0;
        const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
        recorder->stop();
        const double megabytes = std::filesystem::file_size(options.path) / 1e6;
        std::printf("%-6s %-34s %5.2f cores %5lld frames %4lld missed %7.2f MB %5.2f Mbit/s\n",
                    sceneName(scene), c.name, cpu / wall, static_cast<long long>(stats.frames),
                    static_cast<long long>(stats.missedSlots), megabytes, megabytes * 8 / wall);
    } catch (const std::exception& e) {
        std::printf("%-28s skipped: %s\n", c.name, e.what());
    }
}

void finishTime(const std::string& folder) {
    RecordingOptions options;
    options.area = {0, 0, 1920, 1080};
    options.path = folder + "/one-minute.mp4";
    auto recorder = Recorder::start(options);
    std::this_thread::sleep_for(std::chrono::seconds(60));
    const auto t0 = Clock::now();
    recorder->stop();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    std::printf("stop() of a one-minute 1080p30 recording (%.1f MB): %.0f ms\n",
                std::filesystem::file_size(options.path) / 1e6, ms);
}

std::vector<Scene> scenesAsked(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::string(argv[i]) != "--scene") {
            continue;
        }
        for (const Scene scene : {Scene::Still, Scene::Box, Scene::Video, Scene::Busy}) {
            if (argv[i + 1] == std::string(sceneName(scene))) {
                return {scene};
            }
        }
    }
    return {Scene::Still, Scene::Box, Scene::Video, Scene::Busy};
}

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // a line per case as it ends, also into a pipe
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const bool sound = std::getenv("PULSE_SERVER") != nullptr;
    const std::string folder = std::filesystem::temp_directory_path() / "pictavo-recording-load";
    std::filesystem::create_directories(folder);
    std::printf(
        "%d s per case, 1920 x 1080, x264 veryfast; scenes: still = a desktop nobody touches, "
        "box = one box sliding over it, video = a 720p video playing on it, busy = every pixel "
        "moving\n",
        seconds);
    const std::vector<Case> cases{
        {"30 fps, VBR auto", 30, "vbr", false, false},
        {"30 fps, quality 70", 30, "quality", false, false},
        {"30 fps, VBR auto, sound + overlay", 30, "vbr", sound, true},
        {"60 fps, VBR auto", 60, "vbr", false, false},
        {"60 fps, VBR auto, sound + overlay", 60, "vbr", sound, true},
    };
    for (const Scene scene : scenesAsked(argc, argv)) {
        const MovingScene drawn(scene);
        std::this_thread::sleep_for(std::chrono::seconds(1));
        for (const Case& c : cases) {
            run(c, scene, seconds, folder);
        }
    }
    if (std::string(argv[argc - 1]) == "--finish") {
        finishTime(folder);
    }
    std::filesystem::remove_all(folder);
    return 0;
}
