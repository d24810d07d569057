// What drawing the live annotation image into a recorded 1920 × 1080 frame costs, by how much of
// the image carries marks; and what preparing a new image costs when the marks change.
#include <benchmark/benchmark.h>

#include <vector>

#include "recorder/engine/frame_image.h"
#include "recorder/engine/overlay_image.h"

namespace {

using namespace pictavo::recorder;

// Every `every`-th band of 10 rows carries a full-width mark.
std::vector<uint8_t> marks(int width, int height, int every) {
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4, 0);
    for (int y = 0; every > 0 && y < height; ++y) {
        if ((y / 10) % every != 0) {
            continue;
        }
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            p[1] = 120;
            p[3] = 160;
        }
    }
    return rgba;
}

void BM_Blend(benchmark::State& state) {
    const auto image = OverlayImage::make(marks(1920, 1080, static_cast<int>(state.range(0))), 1920,
                                          1080, 1920, 1080);
    FrameImage frame;
    frame.resize(1920, 1080);
    std::fill(frame.pixels.begin(), frame.pixels.end(), 0xFF204060u);
    for (auto _ : state) {
        image->blendOnto(frame);
        benchmark::DoNotOptimize(frame.pixels.data());
    }
}
// 0: nothing drawn; 4: a quarter of the rows; 1: every row.
BENCHMARK(BM_Blend)->Arg(0)->Arg(4)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_Prepare(benchmark::State& state) {
    const std::vector<uint8_t> rgba = marks(1920, 1080, 4);
    for (auto _ : state) {
        auto image = OverlayImage::make(rgba, 1920, 1080, 1920, 1080);
        benchmark::DoNotOptimize(image.get());
    }
}
BENCHMARK(BM_Prepare)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
