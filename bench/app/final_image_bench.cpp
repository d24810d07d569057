// What Copy, Save and Upload cost on a 4K screen: rendering the selection with its marks and
// encoding it as PNG, on a desktop of windows and text and on a photo-like one, with our libdeflate
// encoder at several levels and row filters against Qt's PNG writer at zlib levels; and painting a
// thousand marks into a 4K layer.
//
//   final_image_bench [--benchmark_filter=...]
//
// Each PNG figure reports the encoded size as `bytes`.

#include <algorithm>
#include <cmath>
#include <random>

#include <QApplication>
#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QImageWriter>
#include <QPainter>

#include <benchmark/benchmark.h>

#include "app/annotation/annotation_painter.h"
#include "app/services/final_image.h"
#include "app/services/png_encoder.h"
#include "app/theme/fonts.h"

namespace pictavo {
namespace {

constexpr int kWidth = 3840;
constexpr int kHeight = 2160;

// Flat windows with title bars, full of small text: what a desktop screenshot mostly is.
QImage textDesktop() {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    image.fill(QColor(0x2B, 0x4C, 0x6F));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QFont font(QStringLiteral("Urbanist"));
    font.setPixelSize(15);
    painter.setFont(font);
    const QString words = QStringLiteral(
        "The quick brown fox jumps over the lazy dog; int main(int argc, char** argv) { return "
        "render(selection, 0x%1); } // Lorem ipsum dolor sit amet, consectetur adipiscing elit.");
    std::mt19937 random(3);
    const QRect windows[] = {{40, 60, 1800, 1300},
                             {1900, 40, 1880, 1000},
                             {1900, 1100, 1200, 1000},
                             {200, 1400, 1600, 700},
                             {3150, 1100, 650, 1000}};
    for (const QRect& window : windows) {
        painter.fillRect(window.adjusted(6, 6, 6, 6), QColor(0, 0, 0, 60));
        painter.fillRect(window, QColor(0xFA, 0xFA, 0xF8));
        painter.fillRect(QRect(window.topLeft(), QSize(window.width(), 36)),
                         QColor(0xE4, 0xE6, 0xEA));
        painter.fillRect(QRect(window.left(), window.top() + 36, 220, window.height() - 36),
                         QColor(0xF0, 0xF1, 0xF4));
        for (int y = window.top() + 60; y < window.bottom() - 20; y += 22) {
            const int indent = static_cast<int>(random() % 6) * 16;
            const int length = 40 + static_cast<int>(random() % 120);
            painter.setPen(random() % 7 == 0 ? QColor(0x1F, 0x5F, 0xC0) : QColor(0x20, 0x22, 0x28));
            painter.drawText(
                window.left() + 240 + indent, y,
                words.arg(random(), 0, 16).left(length).left((window.width() - 280 - indent) / 7));
            if (random() % 3 == 0) {
                painter.drawText(window.left() + 16, y,
                                 words.mid(static_cast<int>(random() % 60), 18));
            }
        }
    }
    return image;
}

// Smooth colour fields with sensor-like noise: the worst case for PNG.
QImage photoDesktop() {
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    std::mt19937 random(5);
    std::uniform_int_distribution<int> noise(-12, 12);
    for (int y = 0; y < kHeight; ++y) {
        auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            const auto channel = [&](int base) {
                return static_cast<quint32>(std::clamp(base + noise(random), 0, 255));
            };
            row[x] = 0xFF000000u | channel(60 + x * 150 / kWidth) << 16 |
                     channel(90 + y * 120 / kHeight) << 8 |
                     channel(200 - (x + y) * 120 / (kWidth + kHeight));
        }
    }
    return image;
}

const QImage& desktop(int which) {
    static const QImage text = textDesktop();
    static const QImage photo = photoDesktop();
    return which == 0 ? text : photo;
}

const char* desktopName(int which) {
    return which == 0 ? "text" : "photo";
}

// A thousand marks of every kind spread over a 4K screen.
AnnotationList thousandMarks() {
    AnnotationList marks;
    std::mt19937 random(11);
    const auto at = [&] {
        return QPointF(static_cast<double>(random() % (kWidth - 200) + 100),
                       static_cast<double>(random() % (kHeight - 200) + 100));
    };
    for (int i = 0; i < 1000; ++i) {
        const QPointF p = at();
        switch (i % 6) {
            case 0:
                marks.push_back(commitAnnotation(ShapeAnnotation{
                    .kind = ShapeKind::arrow, .start = p, .end = p + QPointF(140, 60)}));
                break;
            case 1:
                marks.push_back(commitAnnotation(ShapeAnnotation{
                    .fill = ShapeFill::tint, .start = p, .end = p + QPointF(160, 90)}));
                break;
            case 2: {
                FreehandAnnotation stroke{.points = {}, .highlighter = i % 12 == 2};
                for (int k = 0; k < 60; ++k) {
                    stroke.points.push_back(p + QPointF(k * 3, 20 * std::sin(k * 0.3)));
                }
                marks.push_back(commitAnnotation(stroke));
                break;
            }
            case 3:
                marks.push_back(commitAnnotation(
                    TextAnnotation{.position = p, .text = QStringLiteral("Look here\nand here")}));
                break;
            case 4:
                marks.push_back(commitAnnotation(
                    StampAnnotation{.kind = static_cast<StampKind>(i % 6), .center = p}));
                break;
            default:
                marks.push_back(commitAnnotation(ShapeAnnotation{
                    .kind = ShapeKind::ellipse, .start = p, .end = p + QPointF(120, 80)}));
        }
    }
    return marks;
}

// Qt's PNG writer at zlib `level`, which it takes from the quality as (100 − quality) × 9 / 91.
QByteArray qtPng(const QImage& image, int level) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    writer.setQuality(100 - (91 * level + 8) / 9);
    writer.write(image);
    return bytes;
}

// Copy of the whole 4K screen, as the user presses it: render with a few marks, then encode with
// `encode`.
template <typename Encode>
void copyWholeScreen(benchmark::State& state, Encode encode) {
    const QImage& frozen = desktop(static_cast<int>(state.range(0)));
    const int level = static_cast<int>(state.range(1));
    AnnotationList marks = thousandMarks();
    marks.resize(12);
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QImage picture = renderFinal(frozen, QRectF(0, 0, kWidth, kHeight),
                                           QSizeF(kWidth, kHeight), marks, false);
        const QByteArray png = encode(picture, level);
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetLabel(desktopName(static_cast<int>(state.range(0))));
}

// With the encoder Copy uses, at libdeflate levels.
void copyWholeScreenLibdeflate(benchmark::State& state) {
    copyWholeScreen(state,
                    [](const QImage& picture, int level) { return encodePng(picture, level); });
}
BENCHMARK(copyWholeScreenLibdeflate)
    ->ArgsProduct({{0, 1}, {1, 2, 3, 4, 6}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

// With Qt's PNG writer, at zlib levels, as Copy encoded before.
void copyWholeScreenQt(benchmark::State& state) {
    copyWholeScreen(state, qtPng);
}
BENCHMARK(copyWholeScreenQt)
    ->ArgsProduct({{0, 1}, {1, 6}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

// The encoding alone, at the chosen level, with each row filter (0 none, 1 sub, 2 up).
void encodeWithFilter(benchmark::State& state) {
    const QImage& picture = desktop(static_cast<int>(state.range(0)));
    const auto filter = static_cast<PngRowFilter>(state.range(1));
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray png = encodePngFast(picture, kPngCompressionLevel, filter);
        bytes = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
    state.SetLabel(desktopName(static_cast<int>(state.range(0))));
}
BENCHMARK(encodeWithFilter)
    ->ArgsProduct({{0, 1}, {0, 1, 2}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(2);

// The render alone: a one-to-one copy, the same with a dozen marks, and a 2× screen downscaled
// to its logical size.
void renderOnly(benchmark::State& state) {
    const QImage& frozen = desktop(0);
    const bool downscale = state.range(0) == 2;
    AnnotationList marks = thousandMarks();
    marks.resize(state.range(0) == 1 ? 12 : 0);
    const QSizeF screen = downscale ? QSizeF(kWidth / 2, kHeight / 2) : QSizeF(kWidth, kHeight);
    for (auto _ : state) {
        const QImage picture =
            renderFinal(frozen, QRectF(QPointF(0, 0), screen), screen, marks, downscale);
        benchmark::DoNotOptimize(picture.constBits());
    }
    state.SetLabel(downscale ? "2x downscaled" : marks.empty() ? "one to one" : "with 12 marks");
}
BENCHMARK(renderOnly)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// Encoding a frozen image held with alpha (as some grabs arrive).
void encodePremultiplied(benchmark::State& state) {
    const QImage frozen = desktop(0).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const QImage picture =
            renderFinal(frozen, QRectF(0, 0, kWidth, kHeight), QSizeF(kWidth, kHeight), {}, false);
        const QByteArray png = encodePng(picture);
        benchmark::DoNotOptimize(png.data());
    }
}
BENCHMARK(encodePremultiplied)->Unit(benchmark::kMillisecond)->MinTime(2);

// The cached annotation layer of the overlay, rebuilt from scratch: all thousand marks (-1), or
// only those of one kind (0 arrows, 1 tinted boxes, 2 strokes, 3 texts, 4 stamps, 5 ellipses).
void paintThousandMarks(benchmark::State& state) {
    AnnotationList marks = thousandMarks();
    if (state.range(0) >= 0) {
        AnnotationList some;
        for (size_t i = static_cast<size_t>(state.range(0)); i < marks.size(); i += 6) {
            some.push_back(marks[i]);
        }
        marks = some;
    }
    QImage layer(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        layer.fill(Qt::transparent);
        QPainter painter(&layer);
        AnnotationPainter(marks).paintShapesOnly(painter);
    }
}
BENCHMARK(paintThousandMarks)->DenseRange(-1, 5)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace pictavo

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    pictavo::loadAppFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
