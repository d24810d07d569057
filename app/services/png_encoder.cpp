#include "app/services/png_encoder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include <QtEndian>

#include <libdeflate.h>

namespace pictavo {
namespace {

constexpr uchar kSignature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t kChunkOverhead = 12;  // length, type and CRC
constexpr size_t kIhdrSize = 13;
constexpr int kMaxLevel = 12;

struct CompressorDeleter {
    void operator()(libdeflate_compressor* compressor) const {
        libdeflate_free_compressor(compressor);
    }
};
using Compressor = std::unique_ptr<libdeflate_compressor, CompressorDeleter>;

// The image in one of the three 32-bit layouts the row writers read.
QImage thirtyTwoBit(const QImage& image) {
    switch (image.format()) {
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32:
        case QImage::Format_ARGB32_Premultiplied:
            return image;
        default:
            return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32
                                                                 : QImage::Format_RGB32);
    }
}

}  // namespace

bool isOpaqueImage(const QImage& image) {
    if (image.format() == QImage::Format_RGB32) {
        return true;
    }
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(image.constScanLine(y));
        quint32 all = 0xFF000000u;
        for (int x = 0; x < image.width(); ++x) {
            all &= row[x];
        }
        if ((all & 0xFF000000u) != 0xFF000000u) {
            return false;
        }
    }
    return true;
}

namespace {

void putBigEndian(uchar* at, quint32 value) {
    at[0] = static_cast<uchar>(value >> 24);
    at[1] = static_cast<uchar>(value >> 16);
    at[2] = static_cast<uchar>(value >> 8);
    at[3] = static_cast<uchar>(value);
}

// One 32-bit store per pixel, each overlapping the next pixel's first byte, is several times
// faster than three byte stores; the last pixel, whose fourth byte would fall outside the row,
// is written byte by byte.
void writeRgbRow(const quint32* pixels, int width, uchar* out) {
    for (int x = 0; x + 1 < width; ++x, out += 3) {
        const quint32 rgb = qToLittleEndian((pixels[x] & 0xFFu) << 16 | (pixels[x] & 0xFF00u) |
                                            (pixels[x] >> 16 & 0xFFu));
        std::memcpy(out, &rgb, 4);
    }
    const quint32 last = pixels[width - 1];
    out[0] = static_cast<uchar>(last >> 16);
    out[1] = static_cast<uchar>(last >> 8);
    out[2] = static_cast<uchar>(last);
}

void writeRgbaRow(const quint32* pixels, int width, bool premultiplied, uchar* out) {
    for (int x = 0; x < width; ++x, out += 4) {
        const quint32 p = premultiplied ? qUnpremultiply(pixels[x]) : pixels[x];
        out[0] = static_cast<uchar>(p >> 16);
        out[1] = static_cast<uchar>(p >> 8);
        out[2] = static_cast<uchar>(p);
        out[3] = static_cast<uchar>(p >> 24);
    }
}

void writeRow(const QImage& image, int y, bool opaque, uchar* out) {
    const auto* pixels = reinterpret_cast<const quint32*>(image.constScanLine(y));
    if (opaque) {
        writeRgbRow(pixels, image.width(), out);
    } else {
        writeRgbaRow(pixels, image.width(), image.format() == QImage::Format_ARGB32_Premultiplied,
                     out);
    }
}

void filterRow(PngRowFilter filter, const std::vector<uchar>& current,
               const std::vector<uchar>& above, size_t pixelBytes, uchar* out) {
    for (size_t i = 0; i < current.size(); ++i) {
        const uchar predicted = filter == PngRowFilter::up ? above[i]
                                : i >= pixelBytes          ? current[i - pixelBytes]
                                                           : 0;
        out[i] = static_cast<uchar>(current[i] - predicted);
    }
}

// The image's rows laid out as PNG compresses them: each row its filter byte, then its filtered
// RGB or RGBA bytes.
class FilteredRows {
public:
    FilteredRows(const QImage& image, bool opaque, PngRowFilter filter)
        : pixelBytes_(opaque ? 3 : 4),
          rowBytes_(static_cast<size_t>(image.width()) * pixelBytes_),
          size_((rowBytes_ + 1) * static_cast<size_t>(image.height())),
          data_(std::make_unique_for_overwrite<uchar[]>(size_)) {
        // Reading a large picture and first touching the buffer's pages is bound by memory and
        // page faults more than by the arithmetic: two threads halve it.
        const int half = image.height() / 2;
        if (size_ < kParallelBytes || half == 0) {
            fill(image, opaque, filter, 0, image.height());
            return;
        }
        std::jthread top([&] { fill(image, opaque, filter, 0, half); });
        fill(image, opaque, filter, half, image.height());
    }

    const uchar* data() const { return data_.get(); }
    size_t size() const { return size_; }

private:
    static constexpr size_t kParallelBytes = size_t{1} << 20;

    void fill(const QImage& image, bool opaque, PngRowFilter filter, int from, int to) const {
        // The unfiltered bytes of this row and of the one above; above the first row is zero.
        std::vector<uchar> current(rowBytes_);
        std::vector<uchar> above(rowBytes_, 0);
        if (from > 0 && filter != PngRowFilter::none) {
            writeRow(image, from - 1, opaque, above.data());
        }
        for (int y = from; y < to; ++y) {
            uchar* const out = data_.get() + static_cast<size_t>(y) * (rowBytes_ + 1);
            out[0] = static_cast<uchar>(filter);
            if (filter == PngRowFilter::none) {
                writeRow(image, y, opaque, out + 1);
                continue;
            }
            writeRow(image, y, opaque, current.data());
            filterRow(filter, current, above, pixelBytes_, out + 1);
            std::swap(current, above);
        }
    }

    const size_t pixelBytes_;
    const size_t rowBytes_;
    const size_t size_;
    const std::unique_ptr<uchar[]> data_;
};

// Writes a chunk's length and type at `at`; its data goes right after.
uchar* beginChunk(uchar* at, const char (&type)[5]) {
    std::memcpy(at + 4, type, 4);
    return at + 8;
}

// Completes the chunk begun at `at` whose `length` data bytes are in place; returns its end.
uchar* endChunk(uchar* at, size_t length) {
    putBigEndian(at, static_cast<quint32>(length));
    const quint32 crc = libdeflate_crc32(0, at + 4, length + 4);
    putBigEndian(at + 8 + length, crc);
    return at + kChunkOverhead + length;
}

uchar* writeHeader(uchar* at, QSize size, bool opaque) {
    std::memcpy(at, kSignature, sizeof kSignature);
    at += sizeof kSignature;
    uchar* const data = beginChunk(at, "IHDR");
    putBigEndian(data, static_cast<quint32>(size.width()));
    putBigEndian(data + 4, static_cast<quint32>(size.height()));
    data[8] = 8;               // bits per channel
    data[9] = opaque ? 2 : 6;  // RGB or RGBA
    data[10] = 0;              // deflate
    data[11] = 0;              // the five standard row filters
    data[12] = 0;              // not interlaced
    return endChunk(at, kIhdrSize);
}

}  // namespace

QByteArray encodePngFast(const QImage& image, int level, PngRowFilter filter) {
    if (image.isNull()) {
        return {};
    }
    const QImage source = thirtyTwoBit(image);
    const bool opaque = isOpaqueImage(source);
    const FilteredRows rows(source, opaque, filter);
    const Compressor compressor(libdeflate_alloc_compressor(std::clamp(level, 0, kMaxLevel)));
    if (!compressor) {
        return {};
    }
    const size_t bound = libdeflate_zlib_compress_bound(compressor.get(), rows.size());
    const size_t headerSize = sizeof kSignature + kChunkOverhead + kIhdrSize;
    // The whole stream goes into one IDAT, compressed straight into place.
    QByteArray png(static_cast<qsizetype>(headerSize + 2 * kChunkOverhead + bound),
                   Qt::Uninitialized);
    auto* const begin = reinterpret_cast<uchar*>(png.data());
    uchar* const idat = writeHeader(begin, source.size(), opaque);
    uchar* const compressed = beginChunk(idat, "IDAT");
    const size_t length =
        libdeflate_zlib_compress(compressor.get(), rows.data(), rows.size(), compressed, bound);
    if (length == 0) {
        return {};
    }
    uchar* const iend = endChunk(idat, length);
    beginChunk(iend, "IEND");
    const uchar* const end = endChunk(iend, 0);
    png.resize(end - begin);
    png.squeeze();
    return png;
}

}  // namespace pictavo
