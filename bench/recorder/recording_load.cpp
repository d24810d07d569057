// What a recording costs: cores used per recorded second, frame slots missed and the file's
// bitrate, for 1920 × 1080 at 30 and 60 fps (x264 veryfast), with the automatic VBR bitrate and
// at quality 70, with and without sound and an annotation overlay, on three scenes: a still
// screen, one box moving over a still desktop, and every pixel moving; then how long stop()
// takes to finish a one-minute file.
// Run under an X session (and a sound server for the sound cases), e.g.
//   scripts/with-x-session.sh scripts/with-pulse-session.sh build/bench/recording_load [seconds]
//       [--scene still|box|busy] [--finish]
#include <sys/resource.h>

#include <xcb/xcb.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "recorder/engine/recorder.h"

namespace {

using namespace pictavo::recorder;
using Clock = std::chrono::steady_clock;

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

enum class Scene { Still, Box, Busy };

const char* sceneName(Scene scene) {
    switch (scene) {
        case Scene::Still:
            return "still";
        case Scene::Box:
            return "box";
        case Scene::Busy:
            return "busy";
    }
    return "";
}

// A full-screen window drawn by the X server every 10 ms: bands of colour that all move, so every
// pixel changes in every frame (the worst case, a full-screen video); a box sliding over a still
// picture (a desktop where one thing moves); or the picture alone, drawn once (a desktop nobody
// touches).
class MovingScene {
public:
    explicit MovingScene(Scene scene) : scene_(scene), thread_([this] { run(); }) {}
    ~MovingScene() {
        stop_ = true;
        thread_.join();
    }

private:
    void run() {
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
        const xcb_window_t window = xcb_generate_id(c);
        const uint32_t values[] = {screen->black_pixel, 1};
        xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0,
                          screen->width_in_pixels, screen->height_in_pixels, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(c, window);
        const xcb_gcontext_t gc = xcb_generate_id(c);
        xcb_create_gc(c, gc, window, 0, nullptr);
        for (int step = 0; !stop_; ++step) {
            if (scene_ == Scene::Busy || step == 0) {
                paintBands(c, window, gc, screen, step);
            }
            if (scene_ == Scene::Box) {
                // A 400 x 300 box sliding over a still desktop, as a dragged window or a video
                // in a corner: most of the screen stays the same from frame to frame.
                const uint32_t colour = 0x00E0A020u + static_cast<uint32_t>(step % 64);
                xcb_change_gc(c, gc, XCB_GC_FOREGROUND, &colour);
                const xcb_rectangle_t box{static_cast<int16_t>((step * 6) % 1500), 300, 400, 300};
                xcb_poly_fill_rectangle(c, window, gc, 1, &box);
            }
            xcb_flush(c);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        xcb_disconnect(c);
    }

    static void paintBands(xcb_connection_t* c, xcb_window_t window, xcb_gcontext_t gc,
                           const xcb_screen_t* screen, int step) {
        for (int band = 0; band < 24; ++band) {
            const uint32_t colour = static_cast<uint32_t>((band * 40 + step * 7) % 256) << 16 |
                                    static_cast<uint32_t>((band * 90 + step * 3) % 256) << 8 |
                                    static_cast<uint32_t>((step * 5) % 256);
            xcb_change_gc(c, gc, XCB_GC_FOREGROUND, &colour);
            const int16_t y = static_cast<int16_t>((band * 45 + step * 4) % 1080);
            const xcb_rectangle_t rect{0, y, screen->width_in_pixels, 45};
            xcb_poly_fill_rectangle(c, window, gc, 1, &rect);
        }
    }

    Scene scene_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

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
        for (const Scene scene : {Scene::Still, Scene::Box, Scene::Busy}) {
            if (argv[i + 1] == std::string(sceneName(scene))) {
                return {scene};
            }
        }
    }
    return {Scene::Still, Scene::Box, Scene::Busy};
}

}  // namespace

int main(int argc, char** argv) {
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const bool sound = std::getenv("PULSE_SERVER") != nullptr;
    const std::string folder = std::filesystem::temp_directory_path() / "pictavo-recording-load";
    std::filesystem::create_directories(folder);
    std::printf(
        "%d s per case, 1920 x 1080, x264 veryfast; scenes: still = nothing moves, "
        "box = one box moving, busy = every pixel moving\n",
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
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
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
