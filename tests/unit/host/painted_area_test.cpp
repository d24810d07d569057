/*
 * Tests paintedArea, which gives the rectangles that cover an image's pixels with an alpha above
 * zero. Simple shapes are compared with exact rectangles. For a curve, the rectangles are painted
 * onto a second image and the two are compared pixel by pixel.
 */
#include "host/linux/painted_area.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace pictavo {
namespace {

// The fill is needed because a new QImage starts with uninitialised pixels.
QImage transparent(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Orders by row and then by column, so the expected lists do not depend on the order of the
// result.
std::vector<QRect> sorted(std::vector<QRect> rects) {
    std::sort(rects.begin(), rects.end(), [](const QRect& a, const QRect& b) {
        return std::pair(a.y(), a.x()) < std::pair(b.y(), b.x());
    });
    return rects;
}

TEST(PaintedAreaTest, RowsWithTheSameRunsBecomeOneRectangle) {
    QImage image = transparent(100, 60);
    QPainter painter(&image);
    painter.fillRect(10, 5, 30, 20, Qt::red);                  // a box
    painter.fillRect(60, 5, 10, 20, Qt::blue);                 // beside it, same rows
    painter.fillRect(0, 40, 100, 2, QColor(255, 255, 0, 90));  // faint, still drawn
    painter.end();
    // The boxes share rows 5 to 24 and still come out as two rectangles, not as 20 strips each.
    EXPECT_EQ(
        sorted(paintedArea(image)),
        (std::vector<QRect>{QRect(10, 5, 30, 20), QRect(60, 5, 10, 20), QRect(0, 40, 100, 2)}));
}

TEST(PaintedAreaTest, CoversEveryDrawnPixelAndNothingElse) {
    QImage image = transparent(64, 64);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::green, 3));
    painter.drawEllipse(QRectF(8.3, 10.7, 40, 30));
    painter.end();
    QImage covered = transparent(64, 64);
    for (const QRect& rect : paintedArea(image)) {
        QPainter(&covered).fillRect(rect, Qt::black);
    }
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            ASSERT_EQ(qAlpha(image.pixel(x, y)) != 0, qAlpha(covered.pixel(x, y)) != 0)
                << x << "," << y;
        }
    }
}

TEST(PaintedAreaTest, EmptyTransparentAndOpaqueImages) {
    EXPECT_TRUE(paintedArea(QImage()).empty());
    EXPECT_TRUE(paintedArea(transparent(30, 20)).empty());
    // RGB32 has no alpha channel, so even black counts as drawn.
    QImage opaque(30, 20, QImage::Format_RGB32);
    opaque.fill(Qt::black);
    EXPECT_EQ(paintedArea(opaque), (std::vector<QRect>{QRect(0, 0, 30, 20)}));
    // Other formats with alpha are read as well.
    QImage rgba(4, 3, QImage::Format_RGBA8888);
    rgba.fill(Qt::transparent);
    rgba.setPixelColor(2, 1, Qt::white);
    EXPECT_EQ(paintedArea(rgba), (std::vector<QRect>{QRect(2, 1, 1, 1)}));
}

}  // namespace
}  // namespace pictavo
