// What the quick overlay's blurred backdrop costs, at 1920 × 1080 and 3840 × 2160: the blur of the
// frozen screen at a reduced size (averaged down, blurred with sigma 18 there, scaled back up when
// painted), the same blur at full size for comparison, and whole frames of the overlay: the first
// one (the blur built, then everything painted) and a repaint with the blur kept.
//
//   quick_overlay_bench [--benchmark_filter=...]

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include "app/screens/quick_overlay_screen.h"
#include "app/theme/fonts.h"
#include "app/theme/image_effects.h"
#include "app/theme/reduced_blur.h"

namespace pictavo {
namespace {

QSize sizeFor(const benchmark::State& state) {
    return state.range(0) == 2160 ? QSize(3840, 2160) : QSize(1920, 1080);
}

// Windows of flat colours with lines across them: sharp edges everywhere, as a desktop has.
QImage desktop(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(0x2B, 0x4C, 0x6F));
    QPainter painter(&image);
    for (int i = 0; i < 12; ++i) {
        const QRect window(i * size.width() / 14, i * size.height() / 20, size.width() / 3,
                           size.height() / 3);
        painter.fillRect(window, QColor::fromHsv(i * 30, 60, 240));
        for (int y = window.top() + 40; y < window.bottom(); y += 22) {
            painter.fillRect(QRect(window.left() + 20, y, window.width() / 2, 3), Qt::black);
        }
    }
    return image;
}

void setLabel(benchmark::State& state) {
    const QSize size = sizeFor(state);
    state.SetLabel(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
}

void ReducedBlurOfTheScreen(benchmark::State& state) {
    const QImage frozen = desktop(sizeFor(state));
    for (auto _ : state) {
        ReducedBlur blurred = blurAtReducedScale(frozen, QuickOverlayScreen::kBlurSigma);
        benchmark::DoNotOptimize(blurred.image.constBits());
    }
    setLabel(state);
}
BENCHMARK(ReducedBlurOfTheScreen)->Arg(1080)->Arg(2160)->Unit(benchmark::kMillisecond);

// The averaging down alone, by the factor the blur uses.
void AverageDownOfTheScreen(benchmark::State& state) {
    const QImage frozen = desktop(sizeFor(state));
    const int factor = blurReductionFor(QuickOverlayScreen::kBlurSigma);
    for (auto _ : state) {
        QImage small = averageDown(frozen, factor);
        benchmark::DoNotOptimize(small.constBits());
    }
    setLabel(state);
}
BENCHMARK(AverageDownOfTheScreen)->Arg(1080)->Arg(2160)->Unit(benchmark::kMillisecond);

// What the reduction saves: the three box blurs at full size.
void FullSizeBlurOfTheScreen(benchmark::State& state) {
    const QImage frozen = desktop(sizeFor(state));
    for (auto _ : state) {
        QImage copy = frozen.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        blurImage(copy, QuickOverlayScreen::kBlurSigma, BlurEdge::extend);
        benchmark::DoNotOptimize(copy.constBits());
    }
    setLabel(state);
}
BENCHMARK(FullSizeBlurOfTheScreen)->Arg(1080)->Arg(2160)->Unit(benchmark::kMillisecond);

QuickOverlayScreen::Inputs inputs(QImage frozen) {
    return QuickOverlayScreen::Inputs{.image = std::move(frozen),
                                      .settings = {},
                                      .overlayHint = QStringLiteral("Alt+X"),
                                      .recordHint = QStringLiteral("Ctrl+Alt+R"),
                                      .onScreenshot = {},
                                      .onRecordScreen = {},
                                      .onRecordArea = {},
                                      .onRecordings = {},
                                      .onSettings = {},
                                      .onSettingsChanged = {},
                                      .onClose = {}};
}

// A new overlay painted whole into the window's buffer: the blur is built in this frame.
void FirstFrame(benchmark::State& state) {
    const QSize size = sizeFor(state);
    const QImage frozen = desktop(size);
    QImage target(size, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        state.PauseTiming();
        QuickOverlayScreen screen(PictavoPalette::dark(), inputs(frozen));
        screen.resize(size);
        state.ResumeTiming();
        screen.render(&target);
    }
    setLabel(state);
}
BENCHMARK(FirstFrame)->Arg(1080)->Arg(2160)->Unit(benchmark::kMillisecond);

// The same overlay painted whole again: the blur is kept, only the scale back up is redone.
void RepaintedFrame(benchmark::State& state) {
    const QSize size = sizeFor(state);
    QuickOverlayScreen screen(PictavoPalette::dark(), inputs(desktop(size)));
    screen.resize(size);
    QImage target(size, QImage::Format_ARGB32_Premultiplied);
    screen.render(&target);
    for (auto _ : state) {
        screen.render(&target);
    }
    setLabel(state);
}
BENCHMARK(RepaintedFrame)->Arg(1080)->Arg(2160)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pictavo

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    pictavo::loadAppFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
