#include "app/theme/reduced_blur.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/theme/image_effects.h"

namespace pictavo {
namespace {

constexpr int kMaxFactor = 16;

// Averaging down: the four 8-bit channels of a pixel spread into 16-bit lanes of one 64-bit word
// (blue, red, green, alpha from the lowest lane up), so that one addition sums all four. A lane
// holds up to 257 pixels' worth, enough for a 16 × 16 block.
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

// Blurring: two channels of a pixel in the 32-bit lanes of one word (blue and red in one, green
// and alpha in the other), so that a box's running sums and its mean take two operations for all
// four channels instead of four.
inline quint64 blueRed(quint32 p) {
    return (p & 0xFFu) | (quint64(p & 0xFF0000u) << 16);
}
inline quint64 greenAlpha(quint32 p) {
    return ((p >> 8) & 0xFFu) | (quint64(p >> 24) << 32);
}

// The rounded mean of the pixels summed over a box `width` wide, lane by lane: multiplied by
// 2^16 / width, which keeps every lane's product below 2^24 whatever the width.
class BoxMean {
public:
    explicit BoxMean(int width) : inverse_((65536u + width / 2) / width) {}

    quint32 pixel(quint64 blueRedSum, quint64 greenAlphaSum) const {
        const quint64 br = ((blueRedSum * inverse_ + kHalf) >> 16) & kLanes;
        const quint64 ga = ((greenAlphaSum * inverse_ + kHalf) >> 16) & kLanes;
        return quint32(br) | quint32(br >> 16) | (quint32(ga) << 8) | (quint32(ga >> 32) << 24);
    }

private:
    static constexpr quint64 kLanes = 0x000000FF000000FFull;
    static constexpr quint64 kHalf = (quint64(1) << 47) | (quint64(1) << 15);
    quint64 inverse_;
};

// One box of radius r along every row of `in` into `out`, the edge pixels going on beyond it.
// (A lane never goes negative, so adding the entering pixel before taking the leaving one out
// or after gives the same word.)
void horizontalBox(const QImage& in, QImage& out, int r) {
    const int w = in.width();
    const BoxMean mean(2 * r + 1);
    for (int y = 0; y < in.height(); ++y) {
        const auto* src = reinterpret_cast<const quint32*>(in.constScanLine(y));
        auto* dst = reinterpret_cast<quint32*>(out.scanLine(y));
        quint64 br = 0;
        quint64 ga = 0;
        for (int i = -r; i <= r; ++i) {
            const quint32 p = src[std::clamp(i, 0, w - 1)];
            br += blueRed(p);
            ga += greenAlpha(p);
        }
        for (int x = 0; x < w; ++x) {
            dst[x] = mean.pixel(br, ga);
            const quint32 enter = src[std::min(x + r + 1, w - 1)];
            const quint32 leave = src[std::max(x - r, 0)];
            br += blueRed(enter) - blueRed(leave);
            ga += greenAlpha(enter) - greenAlpha(leave);
        }
    }
}

// The same down every column, row by row so that memory is read in order.
void verticalBox(const QImage& in, QImage& out, int r) {
    const int w = in.width();
    const int h = in.height();
    const BoxMean mean(2 * r + 1);
    const auto row = [&](int y) {
        return reinterpret_cast<const quint32*>(in.constScanLine(std::clamp(y, 0, h - 1)));
    };
    std::vector<quint64> br(static_cast<size_t>(w));
    std::vector<quint64> ga(static_cast<size_t>(w));
    for (int i = -r; i <= r; ++i) {
        const quint32* src = row(i);
        for (int x = 0; x < w; ++x) {
            br[x] += blueRed(src[x]);
            ga[x] += greenAlpha(src[x]);
        }
    }
    for (int y = 0; y < h; ++y) {
        auto* dst = reinterpret_cast<quint32*>(out.scanLine(y));
        for (int x = 0; x < w; ++x) {
            dst[x] = mean.pixel(br[x], ga[x]);
        }
        const quint32* enter = row(y + r + 1);
        const quint32* leave = row(y - r);
        for (int x = 0; x < w; ++x) {
            br[x] += blueRed(enter[x]) - blueRed(leave[x]);
            ga[x] += greenAlpha(enter[x]) - greenAlpha(leave[x]);
        }
    }
}

// A Gaussian of `sigma` as three box blurs (error below 3 %), edges clamped, on a premultiplied
// ARGB32 image.
void blurClamped(QImage& image, double sigma) {
    if (sigma <= 0 || image.isNull()) {
        return;
    }
    QImage across(image.size(), image.format());
    for (const int box : gaussianBoxWidths(sigma)) {
        const int r = (box - 1) / 2;
        if (r > 0) {
            horizontalBox(image, across, r);
            verticalBox(across, image, r);
        }
    }
}

}  // namespace

int blurReductionFor(double sigma) {
    return std::clamp(static_cast<int>(sigma / 3), 1, kMaxFactor);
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
    // Each band of rows summed down its columns first (a plain loop over the row), then the
    // columns of each block summed across.
    std::vector<quint64> columns(static_cast<size_t>(w));
    for (int oy = 0; oy < outH; ++oy) {
        std::fill(columns.begin(), columns.end(), 0);
        const int y0 = oy * factor;
        const int y1 = std::min(h, y0 + factor);
        for (int y = y0; y < y1; ++y) {
            const auto* row = reinterpret_cast<const quint32*>(source.constScanLine(y));
            for (int x = 0; x < w; ++x) {
                columns[x] += spread(row[x]);
            }
        }
        auto* dst = reinterpret_cast<quint32*>(out.scanLine(oy));
        const quint32 rows = static_cast<quint32>(y1 - y0);
        for (int ox = 0; ox < outW; ++ox) {
            const int x0 = ox * factor;
            const int x1 = std::min(w, x0 + factor);
            quint64 sum = 0;
            for (int x = x0; x < x1; ++x) {
                sum += columns[x];
            }
            dst[ox] = packMean(sum, rows * static_cast<quint32>(x1 - x0), opaque);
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
    blurClamped(blurred.image, std::sqrt(rest) / reduction);
    return blurred;
}

void drawReducedBlur(QPainter& painter, const ReducedBlur& blurred, QSize pictureSize,
                     QSizeF shownSize) {
    if (blurred.image.isNull() || pictureSize.isEmpty()) {
        return;
    }
    const QSizeF blocks = QSizeF(blurred.image.size()) * blurred.reduction;
    const QSizeF covered(blocks.width() * shownSize.width() / pictureSize.width(),
                         blocks.height() * shownSize.height() / pictureSize.height());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(0, 0), covered), blurred.image);
    painter.restore();
}

}  // namespace pictavo
