#include "app/theme/reduced_blur.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/theme/image_effects.h"

namespace pictavo {
namespace {

constexpr int kMaxFactor = 16;

// The four 8-bit channels of a pixel spread into 16-bit lanes of one 64-bit word (blue, red,
// green, alpha from the lowest lane up), so that one addition sums all four. A lane holds up to
// 257 pixels' worth, enough for a 16 × 16 block.
inline quint64 spread(quint32 pixel) {
    return (pixel & 0x00FF00FFu) | (quint64(pixel & 0xFF00FF00u) << 24);
}

// The rounded mean of each lane of `sum` over `count` pixels, packed back into one pixel.
inline quint32 packMean(quint64 sum, quint32 count, bool opaque) {
    const auto lane = [&](int shift) {
        return (quint32((sum >> shift) & 0xFFFF) + count / 2) / count;
    };
    const quint32 alpha = opaque ? 0xFFu : lane(48);
    return lane(0) | (lane(32) << 8) | (lane(16) << 16) | (alpha << 24);
}

}  // namespace

int blurReductionFor(double sigma) {
    return std::clamp(static_cast<int>(sigma / 4), 1, kMaxFactor);
}

QImage averageDown(const QImage& picture, int factor) {
    if (picture.isNull()) {
        return {};
    }
    factor = std::clamp(factor, 1, kMaxFactor);
    const bool opaque = picture.format() == QImage::Format_RGB32;
    const QImage source = opaque || picture.format() == QImage::Format_ARGB32_Premultiplied
                              ? picture
                              : picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int w = source.width();
    const int h = source.height();
    const int outW = (w + factor - 1) / factor;
    const int outH = (h + factor - 1) / factor;
    QImage out(outW, outH, QImage::Format_ARGB32_Premultiplied);
    std::vector<quint64> sums(static_cast<size_t>(outW));
    for (int oy = 0; oy < outH; ++oy) {
        std::fill(sums.begin(), sums.end(), 0);
        const int y0 = oy * factor;
        const int y1 = std::min(h, y0 + factor);
        for (int y = y0; y < y1; ++y) {
            const auto* row = reinterpret_cast<const quint32*>(source.constScanLine(y));
            int x = 0;
            for (int ox = 0; ox < outW; ++ox) {
                const int end = std::min(w, x + factor);
                quint64 sum = 0;
                for (; x < end; ++x) {
                    sum += spread(row[x]);
                }
                sums[ox] += sum;
            }
        }
        auto* dst = reinterpret_cast<quint32*>(out.scanLine(oy));
        const int rows = y1 - y0;
        for (int ox = 0; ox < outW; ++ox) {
            const int columns = std::min(w, (ox + 1) * factor) - ox * factor;
            dst[ox] = packMean(sums[ox], static_cast<quint32>(rows * columns), opaque);
        }
    }
    return out;
}

ReducedBlur blurAtReducedScale(const QImage& picture, double sigma) {
    if (picture.isNull()) {
        return {};
    }
    const int reduction = blurReductionFor(sigma);
    // Variances add up: the block average is a box as wide as the factor, the bilinear scale back
    // up a tent as wide on each side; the blur at the reduced size does the rest.
    const double boxVariance = (reduction * reduction - 1) / 12.0;
    const double tentVariance = reduction > 1 ? reduction * reduction / 6.0 : 0.0;
    const double rest = std::max(0.0, sigma * sigma - boxVariance - tentVariance);
    ReducedBlur blurred{averageDown(picture, reduction), reduction};
    blurImage(blurred.image, std::sqrt(rest) / reduction, BlurEdge::extend);
    return blurred;
}

}  // namespace pictavo
