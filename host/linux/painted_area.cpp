/*
 * Sweeps an image from top to bottom and turns its painted pixels into rectangles that do not
 * overlap. The runs of the current band of rows stay open until a row with different runs, or the
 * bottom edge, closes them.
 */
#include "host/linux/painted_area.h"

#include <utility>

namespace pictavo {

namespace {

struct Run {
    int left;
    int right;  // one past the last pixel
    friend bool operator==(const Run&, const Run&) = default;
};

std::vector<Run> runsOf(const QRgb* row, int width) {
    std::vector<Run> runs;
    int x = 0;
    while (x < width) {
        while (x < width && qAlpha(row[x]) == 0) {
            ++x;
        }
        const int start = x;
        while (x < width && qAlpha(row[x]) != 0) {
            ++x;
        }
        if (x > start) {
            runs.push_back({start, x});
        }
    }
    return runs;
}

}  // namespace

std::vector<QRect> paintedArea(const QImage& source) {
    if (source.isNull()) {
        return {};
    }
    if (!source.hasAlphaChannel()) {
        return {source.rect()};  // an opaque image draws everywhere
    }
    // runsOf reads the rows as 32-bit QRgb pixels, so other layouts are converted first.
    const QImage image = source.format() == QImage::Format_ARGB32_Premultiplied
                             ? source
                             : source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    std::vector<QRect> rects;
    std::vector<Run> open;
    int openTop = 0;
    const auto close = [&](int bottom) {
        for (const Run& run : open) {
            rects.emplace_back(run.left, openTop, run.right - run.left, bottom - openTop);
        }
    };
    for (int y = 0; y < image.height(); ++y) {
        std::vector<Run> runs =
            runsOf(reinterpret_cast<const QRgb*>(image.constScanLine(y)), image.width());
        if (runs == open) {
            continue;
        }
        // Example: if only rows 2 to 4 hold the run 3..8, y = 2 closes an empty band, and y = 5
        // emits the rectangle at (3, 2), 5 wide and 3 high.
        close(y);
        open = std::move(runs);
        openTop = y;
    }
    close(image.height());
    return rects;
}

}  // namespace pictavo
