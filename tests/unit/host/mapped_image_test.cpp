/*
 * Checks images whose pixels lie in memory mapped by mapImage: their shape, and how long the
 * mapping lasts. One test notes the address of the pixels and asks test::isMapped about it as
 * copies come and go. Qt's implicit sharing decides the results: copies share one buffer, the last
 * one gives it back, and a write through a shared copy detaches it first.
 */
#include "host/linux/mapped_image.h"

#include <gtest/gtest.h>

#include <QPainter>

#include "tests/unit/host/memory_maps.h"

namespace pictavo {
namespace {

TEST(MappedImageTest, HasTheSizeFormatAndRowsAsked) {
    struct Case {
        int width, height;
        QImage::Format format;
        qsizetype stride;
    };
    const Case cases[] = {
        {1920, 1080, QImage::Format_RGB32, 1920 * 4},
        {3, 2, QImage::Format_ARGB32_Premultiplied, 12},
        {5, 7, QImage::Format_Grayscale8, 8},  // rows padded to 32 bits
        {3840, 2160, QImage::Format_RGB32, 3840 * 4},
    };
    for (const Case& c : cases) {
        const QImage image = mapImage(c.width, c.height, c.format);
        EXPECT_EQ(image.size(), QSize(c.width, c.height));
        EXPECT_EQ(image.format(), c.format);
        EXPECT_EQ(image.bytesPerLine(), c.stride) << c.width << "x" << c.height;
    }
}

TEST(MappedImageTest, NothingForAnEmptySize) {
    EXPECT_TRUE(mapImage(0, 10, QImage::Format_RGB32).isNull());
    EXPECT_TRUE(mapImage(10, -1, QImage::Format_RGB32).isNull());
}

TEST(MappedImageTest, IsPaintedInPlaceAndGoesBackWithItsLastCopy) {
    QImage image = mapImage(640, 480, QImage::Format_RGB32);
    const auto* memory = reinterpret_cast<const char*>(image.constBits());
    ASSERT_TRUE(test::isMapped(memory));
    {
        // The block ends the painter before the image is copied below. Qt makes a deep copy of an
        // image that is being painted on, and such a copy would not keep the mapping alive.
        QPainter painter(&image);
        painter.fillRect(image.rect(), Qt::red);
    }
    EXPECT_EQ(reinterpret_cast<const char*>(image.constBits()), memory);
    EXPECT_EQ(image.pixel(639, 479), qRgb(255, 0, 0));

    QImage copy = image;
    image = QImage();
    EXPECT_TRUE(test::isMapped(memory));  // the copy still shows it
    EXPECT_EQ(copy.pixel(0, 0), qRgb(255, 0, 0));
    copy = QImage();
    EXPECT_FALSE(test::isMapped(memory));
}

// Writing into a shared copy leaves the other as it was.
TEST(MappedImageTest, CopiesDetachOnWrite) {
    QImage image = mapImage(16, 16, QImage::Format_RGB32);
    image.fill(Qt::blue);
    QImage copy = image;
    copy.setPixel(0, 0, qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 255));
    EXPECT_EQ(copy.pixel(0, 0), qRgb(0, 255, 0));
}

}  // namespace
}  // namespace pictavo
