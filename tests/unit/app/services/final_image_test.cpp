/*
 * Checks how a final picture is cut from a frozen screen image, drawn on and encoded as PNG.
 * Selections and marks are given in logical screen units, and the frozen image's size divided by
 * the screen's size gives the density, so expected pixel positions are logical numbers times that
 * ratio. Seeded noise stands in for the screen where exact pixels matter, and plain white where
 * the edges of marks are measured. Encoded bytes are decoded again with Qt and compared with a
 * crop of the frozen image, after both sides are converted to one pixel format.
 */
#include <cstdint>
#include <random>

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

#include "app/services/final_image.h"
#include "unit/app/look_test_support.h"

namespace pictavo {
namespace {

// The alpha is 0xFF, so a mark hides what lies under it and its inner pixels can be compared with
// this exact value.
constexpr QRgb kRed = 0xFFFF1F1F;

// A frozen screen whose every pixel differs from its neighbours, so that a shifted or filtered
// copy cannot pass for the real one.
QImage noiseImage(int w, int h, QImage::Format format) {
    // The loop writes one 32-bit word per pixel, so the format must be one of Qt's 32-bit formats.
    QImage image(w, h, format);
    // The fixed seed gives the same picture for the same size in each run, so a failure can be
    // repeated.
    std::mt19937 random(7);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            // With alpha 0xFF the same word is valid in RGB32, which wants that byte set, and in
            // ARGB32_Premultiplied, where an opaque colour equals its straight form.
            row[x] = 0xFF000000u | (random() & 0xFFFFFFu);
        }
    }
    return image;
}

QImage whiteImage(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    // QImage leaves the pixels of a new image uninitialised, so the fill is needed before anything
    // is compared.
    image.fill(Qt::white);
    return image;
}

bool samePixels(const QImage& a, const QImage& b) {
    // The loop below takes its row count and row length from the first image, so sizes must agree
    // before rows of the second are read.
    if (a.size() != b.size()) {
        return false;
    }
    // Converting both sides makes the comparison one of colours, not of storage: RGB32 and
    // premultiplied images with the same opaque pixels come out equal.
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < x.height(); ++row) {
        // An ARGB32 row is exactly four bytes per pixel without padding, so no undefined filler
        // bytes enter the comparison.
        if (memcmp(x.constScanLine(row), y.constScanLine(row), size_t(x.width()) * 4) != 0) {
            return false;
        }
    }
    return true;
}

bool fullyOpaque(const QImage& image) {
    // Formats without an alpha channel convert to alpha 255 and so pass. An empty image passes
    // too, because the loops do not run; callers that care about that check the size separately.
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        for (int x = 0; x < argb.width(); ++x) {
            if (qAlpha(argb.pixel(x, y)) != 255) {
                return false;
            }
        }
    }
    return true;
}

// Rows of column x that the mark covers fully.
int coveredRows(const QImage& image, int x) {
    int rows = 0;
    for (int y = 0; y < image.height(); ++y) {
        // The comparison adds 0 or 1. The tolerance of 2 allows for rounding in the drawing, while
        // a row blended half with white is too far from the colour to count.
        rows += look_test::colorDistance(image.pixelColor(x, y), QColor::fromRgba(kRed)) <= 2;
    }
    return rows;
}

QImage decodePng(const QByteArray& bytes) {
    QBuffer buffer;
    // QBuffer ignores setData while it is open, so the bytes go in first. If decoding fails,
    // read() gives a null image, whose size then does not match in samePixels.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    return reader.read();
}

// One selection and what must come out. The screen size and the selection are in logical units,
// while the image, output and source are in physical pixels, so 800 image pixels on a 400 unit
// screen mean density 2. An empty source turns off the pixel comparison.
struct SizeCase {
    const char* name;
    QSizeF screen;
    QSize image;
    QRectF selection;
    bool downscale;
    QSize output;
    QRect source;  // the frozen pixels the picture shows, when they map one to one
};

class RenderFinalSizeTest : public ::testing::TestWithParam<SizeCase> {};

// Each case runs for a format without alpha and for a premultiplied one, so size, opacity and
// pixels must not depend on how the frozen image is stored.
TEST_P(RenderFinalSizeTest, HasTheSizeOfTheSelectionCutAtTheImageEdges) {
    const SizeCase c = GetParam();
    for (const QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
        const QImage frozen = noiseImage(c.image.width(), c.image.height(), format);
        const QImage picture = renderFinal(frozen, c.selection, c.screen, {}, c.downscale);
        EXPECT_EQ(picture.size(), c.output);
        EXPECT_TRUE(fullyOpaque(picture));
        // Where pixels are averaged or fall between two source rows there is no exact crop to
        // compare with, and size and opacity are what is left to check.
        if (!c.source.isEmpty()) {
            EXPECT_TRUE(samePixels(picture, frozen.copy(c.source)));
        }
    }
}

// In pastTheBottomRight the selection runs from (300, 250) to (450, 350) and is cut at (400, 300);
// the remaining 100 by 50 units become 200 by 100 pixels at (600, 500). In pastTheTopLeft the part
// before zero is lost, so 100 by 60 shrinks to 80 by 50. At density 1.5 the top edge 101 lands on
// pixel row 151.5, so there is no whole-pixel source to name. The single density case asks for
// downscaling, yet there is nothing to scale and the pixels must stay exact.
INSTANTIATE_TEST_SUITE_P(Cases, RenderFinalSizeTest,
                         ::testing::Values(SizeCase{"doubleDensityKeepsEveryPixel",
                                                    {400, 300},
                                                    {800, 600},
                                                    {50, 40, 300, 200},
                                                    false,
                                                    {600, 400},
                                                    {100, 80, 600, 400}},
                                           SizeCase{"doubleDensityDownscaled",
                                                    {400, 300},
                                                    {800, 600},
                                                    {50, 40, 300, 200},
                                                    true,
                                                    {300, 200},
                                                    {}},
                                           SizeCase{"singleDensity",
                                                    {400, 300},
                                                    {400, 300},
                                                    {50, 40, 300, 200},
                                                    true,
                                                    {300, 200},
                                                    {50, 40, 300, 200}},
                                           SizeCase{"pastTheBottomRight",
                                                    {400, 300},
                                                    {800, 600},
                                                    {300, 250, 150, 100},
                                                    false,
                                                    {200, 100},
                                                    {600, 500, 200, 100}},
                                           SizeCase{"pastTheBottomRightDownscaled",
                                                    {400, 300},
                                                    {800, 600},
                                                    {300, 250, 150, 100},
                                                    true,
                                                    {100, 50},
                                                    {}},
                                           SizeCase{"pastTheTopLeft",
                                                    {400, 300},
                                                    {400, 300},
                                                    {-20, -10, 100, 60},
                                                    false,
                                                    {80, 50},
                                                    {0, 0, 80, 50}},
                                           SizeCase{"wholeScreen",
                                                    {400, 300},
                                                    {800, 600},
                                                    {0, 0, 400, 300},
                                                    false,
                                                    {800, 600},
                                                    {0, 0, 800, 600}},
                                           SizeCase{"fractionalDensity",
                                                    {1280, 720},
                                                    {1920, 1080},
                                                    {100, 101, 200, 100},
                                                    false,
                                                    {300, 150},
                                                    {}},
                                           SizeCase{"fractionalDensityDownscaled",
                                                    {1280, 720},
                                                    {1920, 1080},
                                                    {100, 101, 200, 100},
                                                    true,
                                                    {200, 100},
                                                    {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RenderFinalTest, DownscalingAveragesThePhysicalPixels) {
    // Columns alternate black and white at 2×: each logical pixel is their mean grey.
    QImage frozen(200, 100, QImage::Format_RGB32);
    for (int x = 0; x < frozen.width(); ++x) {
        for (int y = 0; y < frozen.height(); ++y) {
            frozen.setPixel(x, y, x % 2 ? 0xFFFFFFFF : 0xFF000000);
        }
    }
    // The density is 200 / 100 = 2, so the selection covers 100 by 60 physical pixels that are
    // halved to 50 by 30.
    const QImage picture = renderFinal(frozen, {10, 10, 50, 30}, {100, 50}, {}, true);
    ASSERT_EQ(picture.size(), QSize(50, 30));
    // The mean of 0 and 255 is 127.5, hence grey 128 with a little tolerance. Picking one pixel of
    // each pair would give pure black or white and fail. The first and last pixels are included
    // because filters can go wrong at the edges.
    for (const QPoint p : {QPoint(0, 0), QPoint(25, 15), QPoint(49, 29)}) {
        EXPECT_LE(look_test::colorDistance(picture.pixelColor(p), QColor(128, 128, 128)), 2);
    }
}

// The pen line lies at screen row 140, which is row 100 of a selection starting at 40, and its 4
// units reach from 98 to 102. At two pixels per unit that is 8 rows from 196; downscaled it is 4
// rows from 98.
struct PenCase {
    bool downscale;
    int width;  // of the 4 px pen line in the picture
    int row;    // its first row
};

TEST(RenderFinalTest, AnnotationsAreMovedToTheSelectionAndScaledWithThePicture) {
    // The marks are kept in screen coordinates; the selection starts at (50, 40).
    const AnnotationList marks = {
        commitAnnotation(
            FreehandAnnotation{.color = kRed, .strokeWidth = 4, .points = {{60, 140}, {340, 140}}}),
        commitAnnotation(ShapeAnnotation{.color = kRed,
                                         .strokeWidth = 2,
                                         .fill = ShapeFill::solid,
                                         .start = {60, 50},
                                         .end = {80, 70}})};
    for (const PenCase c : {PenCase{false, 8, 196}, PenCase{true, 4, 98}}) {
        SCOPED_TRACE(c.downscale ? "downscaled" : "every pixel");
        const QImage frozen = whiteImage(800, 600);
        const QImage picture =
            renderFinal(frozen, {50, 40, 300, 200}, {400, 300}, marks, c.downscale);
        look_test::snapshot(picture, QStringLiteral("final_%1").arg(c.downscale));
        // Pixels of the picture per logical unit: the 800 by 600 image on a 400 by 300 screen has
        // two, and downscaling brings it to one.
        const int g = c.downscale ? 1 : 2;
        // Column 150 of the selection is screen column 200, which the pen line crosses between 60
        // and 340 and the box, ending near 80, does not reach. The covered rows therefore belong
        // to the line alone.
        EXPECT_EQ(coveredRows(picture, 150 * g), c.width);
        EXPECT_EQ(picture.pixelColor(150 * g, c.row).rgba(), kRed);
        EXPECT_EQ(picture.pixelColor(150 * g, c.row - 1).rgba(), 0xFFFFFFFF);
        // The box spans (10, 10) to (30, 30) of the selection, plus half its 2 px outline.
        EXPECT_EQ(picture.pixelColor(10 * g, 20 * g).rgba(), kRed);
        // With its outline the box reaches from 9 to 31 units. At two pixels per unit, pixel 17 is
        // the last white one before it, 61 the last red one and 62 white again. Testing both sides
        // of the border catches a shift of a single pixel.
        EXPECT_EQ(picture.pixelColor(9 * g - 1, 20 * g).rgba(), 0xFFFFFFFF);
        EXPECT_EQ(picture.pixelColor(31 * g - 1, 20 * g).rgba(), kRed);
        EXPECT_EQ(picture.pixelColor(31 * g, 20 * g).rgba(), 0xFFFFFFFF);
        // The frozen image itself is never drawn on.
        EXPECT_EQ(frozen.pixel(150, 180), 0xFFFFFFFF);
    }
}

TEST(RenderFinalTest, MarksOutsideTheSelectionAreLeftOut) {
    // The box ends at (40, 30), ten units short of the selection's corner on both axes.
    const AnnotationList marks = {commitAnnotation(ShapeAnnotation{
        .color = kRed, .fill = ShapeFill::solid, .start = {0, 0}, .end = {40, 30}})};
    const QImage picture =
        renderFinal(whiteImage(400, 300), {50, 40, 100, 100}, {400, 300}, marks, false);
    // Column 0 is the picture's edge nearest to the box, where a mark that was moved wrongly or
    // pushed inside would show first.
    EXPECT_EQ(coveredRows(picture, 0), 0);
    EXPECT_TRUE(fullyOpaque(picture));
}

TEST(RenderFinalTest, NothingLeftOfTheSelectionGivesANullImage) {
    // The selection starts at 500 on a screen 400 wide, so cutting it at the image edges leaves no
    // pixels.
    EXPECT_TRUE(
        renderFinal(whiteImage(400, 300), {500, 40, 100, 100}, {400, 300}, {}, false).isNull());
    // A null picture encodes to no bytes, so the empty result of a cut can be passed on to the
    // encoder and still be recognised afterwards.
    EXPECT_TRUE(encodePng(QImage()).isEmpty());
}

struct PngCase {
    const char* name;
    QImage::Format format;
    int level;
};

class EncodePngTest : public ::testing::TestWithParam<PngCase> {};

TEST_P(EncodePngTest, RoundTripsThePixels) {
    const PngCase c = GetParam();
    const QImage frozen = noiseImage(640, 360, c.format);
    // Image and screen have the same size, so the density is 1 and the same rectangle can be used
    // below to crop the expected pixels.
    const QImage picture = renderFinal(frozen, {20, 20, 300, 200}, {640, 360}, {}, false);
    const QByteArray png = encodePng(picture, c.level);
    // The hex escape ends at P, which is not a hex digit, so the literal holds the eight signature
    // bytes. The check stops the test because decoding other data would tell nothing more.
    ASSERT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n"));
    const QImage decoded = decodePng(png);
    EXPECT_FALSE(decoded.hasAlphaChannel());  // a screen grab is opaque: RGB, not RGBA
    EXPECT_TRUE(samePixels(decoded, frozen.copy(20, 20, 300, 200)));
}

// The premultiplied case has an alpha channel in its source format but opaque pixels, and must
// still give an RGB file. Using the constant in chosenLevel keeps the test in step when that level
// changes.
INSTANTIATE_TEST_SUITE_P(
    Cases, EncodePngTest,
    ::testing::Values(PngCase{"rgbFast", QImage::Format_RGB32, 1},
                      PngCase{"premultipliedFast", QImage::Format_ARGB32_Premultiplied, 1},
                      PngCase{"rgbDefault", QImage::Format_RGB32, 6},
                      PngCase{"chosenLevel", QImage::Format_RGB32, kPngCompressionLevel}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EncodePngTest, KeepsTranslucencyAndTheLevelChangesTheBytes) {
    QImage translucent(64, 64, QImage::Format_ARGB32_Premultiplied);
    // The fill takes a straight colour and stores it premultiplied. The alpha itself is not
    // changed by that, so 128 must come back exactly.
    translucent.fill(QColor(255, 0, 0, 128));
    const QImage decoded = decodePng(encodePng(translucent));
    ASSERT_TRUE(decoded.hasAlphaChannel());
    EXPECT_EQ(qAlpha(decoded.pixel(10, 10)), 128);

    // Text-like content compresses better at a higher level: the level reaches the compressor.
    QImage stripes = whiteImage(512, 256);
    // Dark dots stand five pixels apart on each third row, and their start shifts from row to row:
    // 0, 10 and 9 for rows 0, 3 and 6. The pattern repeats enough to compress, but not so simply
    // that both levels would find the same encoding.
    for (int y = 0; y < stripes.height(); y += 3) {
        for (int x = (y * 7) % 11; x < stripes.width(); x += 5) {
            stripes.setPixel(x, y, 0xFF202020);
        }
    }
    // If the level were ignored both sizes would be equal, so the strict comparison fails in that
    // case.
    EXPECT_LT(encodePng(stripes, 9).size(), encodePng(stripes, 1).size());
}

}  // namespace
}  // namespace pictavo
