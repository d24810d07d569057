#include "app/theme/reduced_blur.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

namespace pictavo {
namespace {

// Pixels of many values: opaque ones with the zero alpha byte a grab delivers, or premultiplied
// ones whose channels stay below their alpha.
QImage pattern(QSize size, QImage::Format format) {
    QImage image(size, format);
    const bool opaque = format == QImage::Format_RGB32;
    for (int y = 0; y < size.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int v = (x * 37 + y * 91) % 200;
            row[x] = qRgba(v, (v * 7) % 200, 199 - v, opaque ? 0 : 200 + v % 56);
        }
    }
    return image;
}

TEST(AverageDown, EachBlockIsTheRoundedMeanOfThePixelsItHolds) {
    struct Case {
        QSize size;
        QImage::Format format;
        int factor;
    };
    const Case cases[] = {
        {{8, 4}, QImage::Format_RGB32, 4},
        {{11, 7}, QImage::Format_RGB32, 3},  // blocks cut short at the right and bottom
        {{10, 9}, QImage::Format_ARGB32_Premultiplied, 4},
        {{5, 5}, QImage::Format_ARGB32_Premultiplied, 1},
        {{33, 17}, QImage::Format_RGB32, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size.width()) + "x" + std::to_string(c.size.height()) + "/" +
                     std::to_string(c.factor));
        const QImage in = pattern(c.size, c.format);
        const QImage out = averageDown(in, c.factor);
        const int f = c.factor;
        ASSERT_EQ(out.size(), QSize((c.size.width() + f - 1) / f, (c.size.height() + f - 1) / f));
        EXPECT_EQ(out.format(), QImage::Format_ARGB32_Premultiplied);
        for (int oy = 0; oy < out.height(); ++oy) {
            for (int ox = 0; ox < out.width(); ++ox) {
                int sum[4] = {0, 0, 0, 0};
                int n = 0;
                for (int y = oy * f; y < std::min(c.size.height(), (oy + 1) * f); ++y) {
                    for (int x = ox * f; x < std::min(c.size.width(), (ox + 1) * f); ++x) {
                        const QRgb p = reinterpret_cast<const QRgb*>(in.constScanLine(y))[x];
                        sum[0] += qRed(p);
                        sum[1] += qGreen(p);
                        sum[2] += qBlue(p);
                        sum[3] += qAlpha(p);
                        ++n;
                    }
                }
                const auto mean = [&](int s) { return (s + n / 2) / n; };
                const QRgb got = reinterpret_cast<const QRgb*>(out.constScanLine(oy))[ox];
                const int alpha = c.format == QImage::Format_RGB32 ? 255 : mean(sum[3]);
                EXPECT_EQ(got, qRgba(mean(sum[0]), mean(sum[1]), mean(sum[2]), alpha))
                    << ox << "," << oy;
            }
        }
    }
}

TEST(ReducedBlur, AFlatPictureStaysFlatAndTheReductionFollowsSigma) {
    QImage flat(123, 77, QImage::Format_RGB32);
    flat.fill(QColor(10, 120, 230));
    const ReducedBlur blurred = blurAtReducedScale(flat, 18);
    EXPECT_EQ(blurred.reduction, 6);
    EXPECT_EQ(blurred.image.size(), QSize(21, 13));
    for (int y = 0; y < blurred.image.height(); ++y) {
        for (int x = 0; x < blurred.image.width(); ++x) {
            ASSERT_EQ(blurred.image.pixel(x, y), qRgb(10, 120, 230)) << x << "," << y;
        }
    }
    EXPECT_EQ(blurReductionFor(0), 1);
    EXPECT_EQ(blurReductionFor(5.9), 1);
    EXPECT_EQ(blurReductionFor(6), 2);
    EXPECT_EQ(blurReductionFor(1000), 16);
    EXPECT_TRUE(blurAtReducedScale(QImage(), 18).image.isNull());
}

}  // namespace
}  // namespace pictavo
