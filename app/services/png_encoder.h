#pragma once

#include <QByteArray>
#include <QImage>

namespace pictavo {

// How each row is predicted before compression (the PNG filter types 0, 1 and 2).
enum class PngRowFilter { none, sub, up };

// No prediction: on desktops of windows and text it gives the fewest bytes (Sub and Up give 16 to
// 23 % more) and is at least as fast; on photo-like pictures Up would give a fifth fewer bytes (see
// the export benchmark).
inline constexpr PngRowFilter kPngRowFilter = PngRowFilter::none;

// `image` as an 8-bit PNG whose pixel data is compressed with libdeflate at `level` (0 stores,
// 12 is the smallest; clamped). Opaque pictures are written as RGB, others as RGBA with straight
// alpha. Empty for a null image.
QByteArray encodePngFast(const QImage& image, int level, PngRowFilter filter = kPngRowFilter);

// Whether every pixel of a 32-bit image (RGB32, ARGB32 or premultiplied) is fully opaque.
bool isOpaqueImage(const QImage& image);

}  // namespace pictavo
