#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSizeF>

#include "app/annotation/annotation.h"

namespace pictavo {

// The picture that Copy, Save and Upload hand out: the part of the frozen screen image under
// `selection` (logical coordinates of a screen of logical size `screenSize`) with the annotations
// (kept in the same screen coordinates) painted over it. With `downscale` the picture has the
// selection's logical size; without it, it keeps every physical pixel of the frozen image. The
// selection is cut at the image's edges. A null image when nothing of the selection is left.
QImage renderFinal(const QImage& frozen, QRectF selection, QSizeF screenSize,
                   const AnnotationList& annotations, bool downscale);

// The libdeflate level of the PNG encoder (0 stores, 12 is the smallest). Level 1 is the fastest:
// on a 4K desktop of text levels 2 to 6 take 20 to 60 % longer for 6 to 11 % fewer bytes, and
// level 1 already gives fewer bytes than Qt's writer did at zlib level 6 (see the export
// benchmark).
inline constexpr int kPngCompressionLevel = 1;

// `image` as PNG bytes; empty for a null image.
QByteArray encodePng(const QImage& image, int compressionLevel = kPngCompressionLevel);

}  // namespace pictavo
