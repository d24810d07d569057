/*
 * Checks the fast PNG encoder by reading its files in two independent ways. One is Qt's own
 * reader, which shows that the pixels survive the trip. The other is a small parser written here:
 * it walks the chunks and verifies their checksums, joins and inflates the image data, undoes the
 * row filters and hands back raw bytes to compare with the source image. The pictures are seeded
 * noise of various sizes and formats, plus a regular pattern where the compressed size matters.
 */
#include "app/services/png_encoder.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QtEndian>

#include <gtest/gtest.h>

namespace pictavo {
namespace {

// Every pixel differs from its neighbours, so a shifted or wrongly filtered row cannot pass.
// `alphas` picks the alpha of each pixel.
template <typename Alpha>
QImage noiseImage(int w, int h, QImage::Format format, Alpha alphas) {
    // The noise is made with straight alpha, where any mix of colour and alpha is valid, and
    // converted afterwards. Random words written straight into a premultiplied image could hold
    // colours larger than their alpha.
    QImage image(w, h, QImage::Format_ARGB32);
    std::mt19937 random(static_cast<unsigned>(w * 31 + h));
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            row[x] = static_cast<quint32>(alphas(random)) << 24 | (random() & 0xFFFFFFu);
        }
    }
    return image.convertToFormat(format);
}

QImage opaqueNoise(int w, int h, QImage::Format format = QImage::Format_RGB32) {
    // The generator ignores the random engine, so an opaque picture draws one number per pixel,
    // for the colour.
    return noiseImage(w, h, format, [](std::mt19937&) { return 0xFF; });
}

QImage translucentNoise(int w, int h, QImage::Format format) {
    return noiseImage(w, h, format, [](std::mt19937& random) { return random() & 0xFF; });
}

QImage decodePng(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "png");
    return reader.read();
}

// Largest difference of any channel of any pixel; -1 when the sizes differ.
int largestDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) {
        return -1;
    }
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    int largest = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = x.constScanLine(row);
        const auto* q = y.constScanLine(row);
        // Going byte by byte covers the four channels, alpha included, and does not depend on the
        // byte order within a pixel.
        for (int i = 0; i < x.width() * 4; ++i) {
            largest = std::max(largest, std::abs(int(p[i]) - int(q[i])));
        }
    }
    return largest;
}

// A CRC-32 of its own, so the encoder's checksums are checked by other code than wrote them.
quint32 crc32Of(const QByteArray& bytes) {
    quint32 crc = 0xFFFFFFFFu;
    for (const char c : bytes) {
        // Without the cast a byte from 0x80 up could be sign-extended and flip the upper 24 bits
        // of the checksum as well.
        crc ^= static_cast<uchar>(c);
        for (int bit = 0; bit < 8; ++bit) {
            // Subtracting the lowest bit from zero gives a mask of all ones or all zeros, so the
            // polynomial is mixed in exactly when the bit shifted out was 1.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

struct Chunk {
    QByteArray type;
    QByteArray data;
};

// The chunks of a PNG file; fails the test on a bad signature, length or CRC.
std::vector<Chunk> readChunks(const QByteArray& png) {
    std::vector<Chunk> chunks;
    EXPECT_TRUE(png.startsWith("\x89PNG\r\n\x1a\n"));
    qsizetype at = 8;
    // A chunk takes at least 12 bytes: four each for length, type and checksum. The condition also
    // keeps the read of the length inside the file.
    while (at + 12 <= png.size()) {
        const auto length = qFromBigEndian<quint32>(png.constData() + at);
        // The length comes from the file, so it is checked before it is used to find the data and
        // the checksum. Leaving the loop here keeps the position short of the end, so the final
        // check reports it too.
        if (at + 12 + qsizetype(length) > png.size()) {
            ADD_FAILURE() << "chunk runs past the end at " << at;
            break;
        }
        // The checksum covers type and data but not the length field, so those two are taken as
        // one piece.
        const QByteArray typeAndData = png.mid(at + 4, 4 + length);
        const auto crc = qFromBigEndian<quint32>(png.constData() + at + 8 + length);
        EXPECT_EQ(crc, crc32Of(typeAndData)) << typeAndData.left(4).toStdString();
        chunks.push_back({typeAndData.left(4), typeAndData.mid(4)});
        at += 12 + length;
    }
    // Leftover bytes after the last complete chunk would make the position differ from the file
    // size.
    EXPECT_EQ(at, png.size());
    return chunks;
}

// The pixel bytes of a PNG as a reader that is not Qt's image plug-in sees them: its IDAT data
// inflated by zlib (through qUncompress) and every row unfiltered.
QByteArray readPixelBytes(const QByteArray& png, int channels) {
    const std::vector<Chunk> chunks = readChunks(png);
    EXPECT_FALSE(chunks.empty());
    // The expectation above does not leave the function, so the empty case is tested again before
    // front() and back() are used.
    if (chunks.empty() || chunks.front().type != "IHDR" || chunks.back().type != "IEND") {
        ADD_FAILURE() << "IHDR must come first and IEND last";
        return {};
    }
    const QByteArray& header = chunks.front().data;
    const auto width = qFromBigEndian<quint32>(header.constData());
    const auto height = qFromBigEndian<quint32>(header.constData() + 4);
    // The five bytes after the size are bit depth 8, colour type (2 for RGB, 6 for RGBA), then
    // compression, filter method and interlacing, each 0.
    EXPECT_EQ(header.mid(8), QByteArray::fromHex(channels == 3 ? "0802000000" : "0806000000"));
    const qsizetype rowBytes = qsizetype(width) * channels;
    // A PNG may split its image data over several IDAT chunks, but together they form one zlib
    // stream and can be inflated only when joined.
    QByteArray zlib;
    for (const Chunk& chunk : chunks) {
        if (chunk.type == "IDAT") {
            zlib += chunk.data;
        }
    }
    // Each row is preceded by one byte naming its filter. A 333 by 41 RGB picture has 999 + 1
    // bytes per row and so 41000 in total.
    const quint32 expected = quint32((rowBytes + 1) * height);
    // qUncompress expects the unpacked size as four big-endian bytes in front of the zlib data,
    // which a PNG does not have.
    QByteArray sized(4, '\0');
    qToBigEndian(expected, sized.data());
    const QByteArray filtered = qUncompress(sized + zlib);
    EXPECT_EQ(filtered.size(), qsizetype(expected));
    // Damaged data gives an empty or short result. Returning here keeps the row loop from reading
    // past its end.
    if (filtered.size() != qsizetype(expected)) {
        return {};
    }
    QByteArray pixels(rowBytes * height, '\0');
    for (quint32 y = 0; y < height; ++y) {
        const char* in = filtered.constData() + y * (rowBytes + 1);
        uchar* out = reinterpret_cast<uchar*>(pixels.data()) + y * rowBytes;
        const int type = in[0];
        EXPECT_TRUE(type >= 0 && type <= 2) << "filter " << type;
        for (qsizetype i = 0; i < rowBytes; ++i) {
            // Both neighbours come from the output already rebuilt, so rows must be done from top
            // to bottom and bytes from left to right. Left means the same channel one pixel back,
            // and neighbours outside the picture count as 0.
            const uchar left = i >= channels ? out[i - channels] : 0;
            const uchar up = y > 0 ? out[i - rowBytes] : 0;
            const uchar predicted = type == 1 ? left : type == 2 ? up : 0;
            // Filters work modulo 256, which the cast restores: a stored 10 with a prediction of
            // 250 gives 260 and becomes 4.
            out[i] = static_cast<uchar>(in[1 + i] + predicted);
        }
    }
    return pixels;
}

// The straight RGB or RGBA bytes the file should hold for `image`.
QByteArray expectedPixelBytes(const QImage& image, int channels) {
    // These two formats keep their channels in memory in the order R, G, B and A, as a PNG row
    // does, whatever the byte order of the machine.
    const QImage straight =
        image.convertToFormat(channels == 3 ? QImage::Format_RGB888 : QImage::Format_RGBA8888);
    QByteArray bytes;
    for (int y = 0; y < straight.height(); ++y) {
        // QImage pads its rows to multiples of four bytes, so 999 bytes occupy 1000. Copying width
        // times channels leaves the padding out.
        bytes.append(reinterpret_cast<const char*>(straight.constScanLine(y)),
                     qsizetype(straight.width()) * channels);
    }
    return bytes;
}

struct RoundTripCase {
    const char* name;
    QImage image;
    PngRowFilter filter;
    int channels;  // 3 when the file should be RGB, 4 for RGBA
};

// GoogleTest finds this by argument lookup and prints the short name instead of a dump of the
// object's bytes.
void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << c.name;
}

class PngEncoderRoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(PngEncoderRoundTripTest, QtReadsBackTheSamePixels) {
    const RoundTripCase& c = GetParam();
    const QImage decoded = decodePng(encodePngFast(c.image, 1, c.filter));
    ASSERT_FALSE(decoded.isNull());
    EXPECT_EQ(decoded.hasAlphaChannel(), c.channels == 4);
    EXPECT_EQ(largestDifference(decoded, c.image), 0);
}

// Compares the raw bytes, so the header, the checksums and the filter byte of each row are checked
// as well as the colours.
TEST_P(PngEncoderRoundTripTest, ZlibAndOwnUnfilteringReadTheSameBytes) {
    const RoundTripCase& c = GetParam();
    const QByteArray png = encodePngFast(c.image, 1, c.filter);
    EXPECT_EQ(readPixelBytes(png, c.channels), expectedPixelBytes(c.image, c.channels));
}

// A single pixel has no left or upper neighbour, and a single column no left one, so the filters
// must treat them as 0. An opaque picture in a format with alpha must come out as RGB, which shows
// that the pixels decide and not the format. The RGB16 picture loses colour bits when it is made,
// before encoding, so it can still be compared exactly.
INSTANTIATE_TEST_SUITE_P(
    Cases, PngEncoderRoundTripTest,
    ::testing::Values(
        RoundTripCase{"onePixel", opaqueNoise(1, 1), PngRowFilter::none, 3},
        RoundTripCase{"onePixelUp", opaqueNoise(1, 1), PngRowFilter::up, 3},
        RoundTripCase{"oddWidthNone", opaqueNoise(333, 41), PngRowFilter::none, 3},
        RoundTripCase{"oddWidthSub", opaqueNoise(333, 41), PngRowFilter::sub, 3},
        RoundTripCase{"oddWidthUp", opaqueNoise(333, 41), PngRowFilter::up, 3},
        RoundTripCase{"oneColumn", opaqueNoise(1, 97), PngRowFilter::up, 3},
        RoundTripCase{"opaqueWithAlphaIsRgb",
                      opaqueNoise(64, 9, QImage::Format_ARGB32_Premultiplied), PngRowFilter::none,
                      3},
        RoundTripCase{"otherFormat", opaqueNoise(70, 30, QImage::Format_RGB16), PngRowFilter::sub,
                      3},
        RoundTripCase{"straightAlpha", translucentNoise(57, 33, QImage::Format_ARGB32),
                      PngRowFilter::none, 4},
        RoundTripCase{"straightAlphaSub", translucentNoise(57, 33, QImage::Format_ARGB32),
                      PngRowFilter::sub, 4},
        RoundTripCase{"straightAlphaUp", translucentNoise(57, 33, QImage::Format_ARGB32),
                      PngRowFilter::up, 4},
        // Big enough to be converted by two threads, with an odd height to split.
        RoundTripCase{"tallOddUp", opaqueNoise(701, 1001), PngRowFilter::up, 3},
        RoundTripCase{"tallOddSubAlpha", translucentNoise(640, 601, QImage::Format_ARGB32),
                      PngRowFilter::sub, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// A premultiplied picture cannot hold its straight colours exactly; what the file holds must be
// those colours to within rounding, not the darker premultiplied ones.
TEST(PngEncoderTest, PremultipliedPixelsAreStoredStraight) {
    QImage straight = translucentNoise(200, 150, QImage::Format_ARGB32);
    // At alpha 230 the red 200 is held as 200 * 230 / 255, about 180, and turns back into 200.
    // Writing the premultiplied 180 would miss by 20, far beyond the tolerance of 1.
    const QRgb known = qRgba(200, 100, 50, 230);
    straight.setPixel(150, 20, known);
    const QImage premultiplied = straight.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QByteArray png = encodePngFast(premultiplied, 1);
    const QImage decoded = decodePng(png);
    ASSERT_EQ(decoded.format(), QImage::Format_ARGB32);
    // The comparison is with Qt's own conversion back, not with the first picture: at a low alpha
    // few colour steps are left, and much of the original colour is already lost.
    EXPECT_LE(largestDifference(decoded, premultiplied.convertToFormat(QImage::Format_ARGB32)), 1);
    const QRgb stored = decoded.pixel(150, 20);
    EXPECT_EQ(qAlpha(stored), 230);
    EXPECT_LE(std::abs(qRed(stored) - 200), 1);
    EXPECT_LE(std::abs(qGreen(stored) - 100), 1);
    EXPECT_LE(std::abs(qBlue(stored) - 50), 1);
    EXPECT_EQ(readPixelBytes(png, 4), expectedPixelBytes(decoded, 4));
}

TEST(PngEncoderTest, AScreenSizedPictureRoundTrips) {
    const QImage screen = opaqueNoise(3840, 2160);
    const QByteArray png = encodePngFast(screen, 1);
    EXPECT_EQ(largestDifference(decodePng(png), screen), 0);
    EXPECT_EQ(readPixelBytes(png, 3), expectedPixelBytes(screen, 3));
}

TEST(PngEncoderTest, HigherLevelsCompressFlatPicturesSmaller) {
    QImage stripes(512, 256, QImage::Format_RGB32);
    stripes.fill(Qt::white);
    for (int y = 0; y < stripes.height(); y += 3) {
        for (int x = (y * 7) % 11; x < stripes.width(); x += 5) {
            stripes.setPixel(x, y, 0xFF202020);
        }
    }
    const QByteArray stored = encodePngFast(stripes, 0);
    const QByteArray fast = encodePngFast(stripes, 1);
    const QByteArray small = encodePngFast(stripes, 12);
    // The raw pixels take 393216 bytes. Level 0 does not compress, so filter bytes and chunk
    // headers come on top and the file must be larger than that.
    EXPECT_GT(stored.size(), 512 * 256 * 3);
    EXPECT_LT(fast.size(), stored.size() / 10);
    EXPECT_LT(small.size(), fast.size());
    EXPECT_EQ(largestDifference(decodePng(stored), stripes), 0);
    EXPECT_EQ(largestDifference(decodePng(small), stripes), 0);
}

TEST(PngEncoderTest, ANullImageGivesNoBytes) {
    EXPECT_TRUE(encodePngFast(QImage(), 1).isEmpty());
}

}  // namespace
}  // namespace pictavo
