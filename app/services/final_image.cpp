#include "app/services/final_image.h"

#include <cmath>

#include <QPainter>

#include "app/annotation/annotation_painter.h"
#include "app/services/png_encoder.h"

namespace pictavo {
namespace {

bool isWhole(double v) {
    return v == std::floor(v);
}

// A screen grab is opaque even when it is held in a format with alpha. Opaque premultiplied
// pixels are bit for bit the same as RGB32 ones, and RGB32 spares the encoder both the
// unpremultiplication and a quarter of the bytes to compress.
// Turns an opaque 32-bit image with alpha into RGB32 without touching its pixels (a copy only
// when the pixels are shared).
void dropOpaqueAlpha(QImage& image) {
    const QImage::Format format = image.format();
    const bool hasAlpha =
        format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_ARGB32;
    if (hasAlpha && isOpaqueImage(image)) {
        image.reinterpretAsFormat(QImage::Format_RGB32);
    }
}

// The source pixels as the picture's background: copied when they map one to one, else drawn
// with smooth filtering.
QImage background(const QImage& frozen, const QRectF& source, QSize output) {
    const bool oneToOne = isWhole(source.left()) && isWhole(source.top()) &&
                          source.width() == output.width() && source.height() == output.height();
    if (oneToOne && (frozen.format() == QImage::Format_RGB32 ||
                     frozen.format() == QImage::Format_ARGB32_Premultiplied)) {
        return frozen.copy(source.toRect());
    }
    QImage picture(output, frozen.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                    : QImage::Format_RGB32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QRectF(QPointF(0, 0), QSizeF(output)), frozen, source);
    return picture;
}

}  // namespace

QImage renderFinal(const QImage& frozen, QRectF selection, QSizeF screenSize,
                   const AnnotationList& annotations, bool downscale) {
    if (frozen.isNull() || screenSize.isEmpty()) {
        return {};
    }
    const double sx = frozen.width() / screenSize.width();
    const double sy = frozen.height() / screenSize.height();
    const QRectF source = QRectF(selection.left() * sx, selection.top() * sy,
                                 selection.width() * sx, selection.height() * sy) &
                          QRectF(QPointF(0, 0), QSizeF(frozen.size()));
    const double gx = downscale ? 1 : sx;
    const double gy = downscale ? 1 : sy;
    const QSize output(static_cast<int>(std::lround(source.width() / sx * gx)),
                       static_cast<int>(std::lround(source.height() / sy * gy)));
    if (output.isEmpty()) {
        return {};
    }
    QImage picture = background(frozen, source, output);
    picture.setDevicePixelRatio(1);
    dropOpaqueAlpha(picture);
    if (!annotations.empty()) {
        const QPointF origin = selection.topLeft();
        const auto toPicture = [origin, gx, gy](QPointF p) {
            return QPointF((p.x() - origin.x()) * gx, (p.y() - origin.y()) * gy);
        };
        QPainter painter(&picture);
        for (const AnnotationRef& annotation : annotations) {
            if (annotation) {
                AnnotationPainter::paintAnnotation(painter,
                                                   remapAnnotation(*annotation, toPicture, gx));
            }
        }
    }
    return picture;
}

QByteArray encodePng(const QImage& image, int compressionLevel) {
    return encodePngFast(image, compressionLevel);
}

}  // namespace pictavo
