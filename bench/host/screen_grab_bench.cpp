// Grabbing the whole screen as a capture does, on the X server of $DISPLAY (run it under Xvfb at
// the resolution to measure, e.g. `Xvfb :5 -screen 0 3840x2160x24`).
//
// - FirstGrab: a new facility's first grab: the shared segment is attached and the image's
//   memory touched for the first time, as on the first capture after start.
// - WarmGrab: the grab of every later capture, segment and image reused.
// - GrabWhileHeld: the previous image is still held, so each grab fills a new image.
// - PlainRequestGrab: without shared memory (a remote display).
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <malloc.h>

#include <memory>
#include <optional>

#include "host/linux/x11_screen_grab.h"

namespace pictavo {
namespace {

void reportSize(benchmark::State& state, const std::optional<QImage>& image) {
    if (image) {
        state.counters["width"] = image->width();
        state.counters["height"] = image->height();
    }
}

void FirstGrab(benchmark::State& state) {
    for (auto _ : state) {
        const std::unique_ptr<X11ScreenGrab> grab = X11ScreenGrab::create();
        const std::optional<QImage> image = grab->grab();
        benchmark::DoNotOptimize(image->constBits());
        state.PauseTiming();
        reportSize(state, image);
        state.ResumeTiming();
    }
}

void WarmGrab(benchmark::State& state) {
    const std::unique_ptr<X11ScreenGrab> grab = X11ScreenGrab::create();
    grab->grab();
    for (auto _ : state) {
        const std::optional<QImage> image = grab->grab();
        benchmark::DoNotOptimize(image->constBits());
    }
}

void GrabWhileHeld(benchmark::State& state) {
    const std::unique_ptr<X11ScreenGrab> grab = X11ScreenGrab::create();
    std::optional<QImage> held = grab->grab();
    for (auto _ : state) {
        std::optional<QImage> image = grab->grab();
        benchmark::DoNotOptimize(image->constBits());
        held = std::move(image);
    }
}

void PlainRequestGrab(benchmark::State& state) {
    const std::unique_ptr<X11ScreenGrab> grab = X11ScreenGrab::create(false);
    grab->grab();
    for (auto _ : state) {
        const std::optional<QImage> image = grab->grab();
        benchmark::DoNotOptimize(image->constBits());
    }
}

BENCHMARK(FirstGrab)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(WarmGrab)->Unit(benchmark::kMillisecond)->Repetitions(3)->DisplayAggregatesOnly();
BENCHMARK(GrabWhileHeld)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(PlainRequestGrab)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
}  // namespace pictavo

int main(int argc, char** argv) {
    // A fixed threshold keeps glibc from raising it after the first free, so every new image is
    // fresh memory from the system, as on a program's first capture.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication application(argc, argv);
    if (!pictavo::X11ScreenGrab::create()) {
        return 1;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
