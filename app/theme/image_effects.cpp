/*
 * Blurs images and applies colour matrices to them in place, on 32-bit premultiplied pixels.
 * blurImage gets three box widths from gaussianBoxWidths and runs a horizontal and then a vertical
 * pass for each. Both passes slide a window of channel sums along, adding the pixel that enters
 * and subtracting the one that leaves, so the cost per pixel does not grow with the radius. An
 * image in another format is converted first, so the caller's QImage can come back in a different
 * format.
 */
#include "app/theme/image_effects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace pictavo {
namespace {

// Sums of the four 8-bit channels of premultiplied pixels.
struct Sums {
    quint32 c[4] = {0, 0, 0, 0};
    void add(quint32 p) {
        c[0] += p & 0xFF;
        c[1] += (p >> 8) & 0xFF;
        c[2] += (p >> 16) & 0xFF;
        c[3] += p >> 24;
    }
    void sub(quint32 p) {
        c[0] -= p & 0xFF;
        c[1] -= (p >> 8) & 0xFF;
        c[2] -= (p >> 16) & 0xFF;
        c[3] -= p >> 24;
    }
    // The rounded mean, with `inverse` = 2^24 / box width.
    quint32 mean(quint64 inverse) const {
        // One half in 24-bit fixed point, so the shift rounds to nearest. For a box 3 wide over
        // white, 765 * 5592405 plus the half, shifted, gives 255 again.
        constexpr quint64 half = quint64(1) << 23;
        quint32 out = 0;
        for (int i = 0; i < 4; ++i) {
            out |= quint32((c[i] * inverse + half) >> 24) << (8 * i);
        }
        return out;
    }
};

quint64 inverseOf(int r) {
    const quint64 width = quint64(2 * r + 1);
    return ((quint64(1) << 24) + width / 2) / width;
}

// One horizontal box blur of radius r over every row, in place.
void horizontalBox(quint32* pixels, int w, int h, int stride, int r, BlurEdge edge) {
    const quint64 inverse = inverseOf(r);
    // The row is copied with r extra pixels on either side, so the window needs no bounds checks
    // and writing the means into the row leaves the pixels still to be subtracted intact.
    std::vector<quint32> padded(static_cast<size_t>(w + 2 * r));
    for (int y = 0; y < h; ++y) {
        quint32* row = pixels + static_cast<ptrdiff_t>(y) * stride;
        const quint32 left = edge == BlurEdge::extend ? row[0] : 0u;
        const quint32 right = edge == BlurEdge::extend ? row[w - 1] : 0u;
        std::fill(padded.begin(), padded.begin() + r, left);
        std::copy(row, row + w, padded.begin() + r);
        std::fill(padded.begin() + r + w, padded.end(), right);
        Sums sums;
        // row[0] sits at padded[r], so the first 2r + 1 entries are the window centred on it.
        for (int i = 0; i < 2 * r + 1; ++i) {
            sums.add(padded[i]);
        }
        for (int x = 0; x < w; ++x) {
            row[x] = sums.mean(inverse);
            // After the last pixel there is no next window, and x + 2r + 1 would index one past
            // the end of padded.
            if (x + 1 < w) {
                sums.add(padded[x + 2 * r + 1]);
                sums.sub(padded[x]);
            }
        }
    }
}

// One vertical box blur of radius r over every column, row by row (cache friendly), in place.
void verticalBox(quint32* pixels, int w, int h, int stride, int r, BlurEdge edge) {
    const quint64 inverse = inverseOf(r);
    std::vector<Sums> sums(static_cast<size_t>(w));
    // The means go to a separate buffer because row y - r is still read, to be subtracted, after
    // its own mean is known. This buffer has no row padding, hence w rather than stride as its
    // step.
    std::vector<quint32> out(static_cast<size_t>(w) * h);
    const auto row = [&](int y) -> const quint32* {
        return pixels + static_cast<ptrdiff_t>(std::clamp(y, 0, h - 1)) * stride;
    };
    // For transparent edges a row outside the image is skipped, which equals adding zeros. The
    // mean still divides by the full width, so the picture fades out at its border.
    const auto counts = [&](int y) { return edge == BlurEdge::extend || (y >= 0 && y < h); };
    for (int y = -r; y <= r; ++y) {
        if (counts(y)) {
            const quint32* src = row(y);
            for (int x = 0; x < w; ++x) {
                sums[x].add(src[x]);
            }
        }
    }
    for (int y = 0; y < h; ++y) {
        quint32* dst = out.data() + static_cast<ptrdiff_t>(y) * w;
        for (int x = 0; x < w; ++x) {
            dst[x] = sums[x].mean(inverse);
        }
        if (y + 1 == h) {
            break;
        }
        if (counts(y + r + 1)) {
            const quint32* src = row(y + r + 1);
            for (int x = 0; x < w; ++x) {
                sums[x].add(src[x]);
            }
        }
        // The same test as when the row entered, so only what was added is ever subtracted.
        if (counts(y - r)) {
            const quint32* src = row(y - r);
            for (int x = 0; x < w; ++x) {
                sums[x].sub(src[x]);
            }
        }
    }
    for (int y = 0; y < h; ++y) {
        std::copy(out.data() + static_cast<ptrdiff_t>(y) * w,
                  out.data() + static_cast<ptrdiff_t>(y + 1) * w,
                  pixels + static_cast<ptrdiff_t>(y) * stride);
    }
}

}  // namespace

// A box of width w has variance (w * w - 1) / 12, and variances of successive blurs add up. The
// widths are the two neighbouring odd numbers around the ideal one, and m is how many boxes take
// the lower so that the sum comes close to sigma squared. Sigma 14 gives ideal 28.02, lower 27,
// upper 29 and mIdeal 1.5, rounded to 2: widths 27, 27 and 29.
std::array<int, 3> gaussianBoxWidths(double sigma) {
    const int n = 3;
    const double ideal = std::sqrt(12.0 * sigma * sigma / n + 1.0);
    int lower = static_cast<int>(std::floor(ideal));
    // An odd box has a centre pixel, so the blur does not shift the picture and (box - 1) / 2 is
    // exact.
    if (lower % 2 == 0) {
        --lower;
    }
    const int upper = lower + 2;
    const double mIdeal =
        (12.0 * sigma * sigma - n * lower * lower - 4.0 * n * lower - 3.0 * n) / (-4.0 * lower - 4);
    const int m = static_cast<int>(std::lround(mIdeal));
    std::array<int, 3> sizes{};
    for (int i = 0; i < n; ++i) {
        sizes[i] = i < m ? lower : upper;
    }
    return sizes;
}

void blurImage(QImage& image, double sigma, BlurEdge edge) {
    if (sigma <= 0.0 || image.isNull()) {
        return;
    }
    if (image.format() != QImage::Format_ARGB32_Premultiplied) {
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    const int w = image.width();
    const int h = image.height();
    const int stride = image.bytesPerLine() / 4;
    // Taken after the conversion, which replaces the buffer. bits() also detaches shared data, so
    // other copies of the image keep their pixels.
    auto* pixels = reinterpret_cast<quint32*>(image.bits());
    for (int box : gaussianBoxWidths(sigma)) {
        const int r = (box - 1) / 2;
        // A box one pixel wide changes nothing; sigma 0.3 gives three of them.
        if (r <= 0) {
            continue;
        }
        horizontalBox(pixels, w, h, stride, r, edge);
        verticalBox(pixels, w, h, stride, r, edge);
    }
}

// Each colour row sums to 1, so greys stay as they are for any s. With s = 1 this is the identity,
// with s = 0 every channel becomes the luminance; above 1 the off-diagonal weights turn negative.
ColorMatrix saturationMatrix(double s) {
    const double r = 0.2126 * (1 - s);
    const double g = 0.7152 * (1 - s);
    const double b = 0.0722 * (1 - s);
    return ColorMatrix{{
        {r + s, g, b, 0, 0},
        {r, g + s, b, 0, 0},
        {r, g, b + s, 0, 0},
        {0, 0, 0, 1, 0},
    }};
}

void applyColorMatrix(QImage& image, const ColorMatrix& matrix) {
    if (image.isNull()) {
        return;
    }
    if (image.format() != QImage::Format_ARGB32_Premultiplied) {
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    float m[4][5];
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 5; ++c) {
            m[r][c] = static_cast<float>(matrix.m[r][c]);
        }
    }
    const auto clampByte = [](float v) {
        return v <= 0.f ? 0 : v >= 255.f ? 255 : static_cast<int>(v + 0.5f);
    };
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = row[x];
            // The matrix is meant for straight colours. At alpha 255 both forms are equal, so the
            // division is skipped.
            const QRgb straight = qAlpha(pixel) == 255 ? pixel : qUnpremultiply(pixel);
            const float in[4] = {float(qRed(straight)), float(qGreen(straight)),
                                 float(qBlue(straight)), float(qAlpha(straight))};
            int out[4];
            for (int c = 0; c < 4; ++c) {
                // The fifth column is an offset on the 0 to 255 scale, not 0 to 1.
                out[c] = clampByte(m[c][0] * in[0] + m[c][1] * in[1] + m[c][2] * in[2] +
                                   m[c][3] * in[3] + m[c][4]);
            }
            const QRgb result = qRgba(out[0], out[1], out[2], out[3]);
            row[x] = out[3] == 255 ? result : qPremultiply(result);
        }
    }
}

}  // namespace pictavo
