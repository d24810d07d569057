/*
 * Turns text styles into fonts and line heights, and paints soft box shadows. A shadow is drawn in
 * three steps: the shape is resized by the spread, filled into a transparent off-screen image with
 * room for the blur, then blurred and drawn at the offset. The image is in device pixels, so
 * lengths are scaled by the device pixel ratio on the way in.
 */
#include "app/theme/text_styles.h"

#include <cmath>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include "app/theme/image_effects.h"

namespace pictavo {

QFont TextStyle::font() const {
    QFont f(family);
    // QFont takes whole pixel sizes above zero, so 14.5 becomes 15 and 0.2 becomes 1; lineHeight()
    // with a set height still uses the unrounded size.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    f.setWeight(static_cast<QFont::Weight>(weight));
    if (letterSpacing != 0) {
        f.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    }
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

double TextStyle::lineHeight() const {
    if (height > 0) {
        return size * height;
    }
    return QFontMetricsF(font()).height();
}

TextStyle eyebrow(const PictavoPalette& palette) {
    return TextStyle{.family = kDisplayFamily,
                     .size = 11,
                     .weight = 600,
                     .letterSpacing = 1.6,
                     .color = palette.accent()};
}

std::vector<BoxShadow> glow(const QColor& color, double alpha, double blurRadius) {
    QColor c = color;
    c.setAlphaF(static_cast<float>(std::clamp(alpha, 0.0, 1.0)));
    return {BoxShadow{.color = c, .offset = {0, 0}, .blurRadius = blurRadius, .spreadRadius = 0}};
}

double shadowExtent(const BoxShadow& shadow) {
    // A negative spread counts as zero here, so the result is at least 1.
    return std::max(0.0, shadow.spreadRadius) + 3.0 * sigmaForBlurRadius(shadow.blurRadius) + 1.0;
}

void paintBoxShadow(QPainter& painter, const QPainterPath& shape, const BoxShadow& shadow) {
    if (shadow.color.alpha() == 0 || shape.isEmpty()) {
        return;
    }
    QPainterPath grown = shape;
    if (shadow.spreadRadius != 0) {
        const QRectF b = shape.boundingRect();
        // With width 100, a spread of 5 scales by 1.1; -60 would give -0.2 and is held at 0, so
        // the shape collapses instead of mirroring.
        const double s = shadow.spreadRadius;
        // The shapes here are stadiums, circles and rounded boxes: grow or shrink the bounds and
        // keep the shape by scaling about its centre.
        const double sx = b.width() > 0 ? std::max(0.0, (b.width() + 2 * s) / b.width()) : 1;
        const double sy = b.height() > 0 ? std::max(0.0, (b.height() + 2 * s) / b.height()) : 1;
        QTransform t;
        // Applies to points from the last call to the first: centre to the origin, scale, then
        // back.
        t.translate(b.center().x(), b.center().y());
        t.scale(sx, sy);
        t.translate(-b.center().x(), -b.center().y());
        grown = t.map(shape);
    }
    const double sigma = sigmaForBlurRadius(shadow.blurRadius);
    // Leaves three sigmas and a pixel per side, so the blur isn't cut off at the image's edge:
    // sigma 4 pads by 13.
    const double pad = std::ceil(3.0 * sigma) + 1;
    const QRectF bounds = grown.boundingRect().adjusted(-pad, -pad, pad, pad);
    const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    QImage image((bounds.size() * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull()) {
        return;
    }
    image.fill(Qt::transparent);
    {
        // The inner scope ends this painter before the blur works on the image's pixels.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.scale(dpr, dpr);
        p.translate(-bounds.topLeft());
        p.fillPath(grown, shadow.color);
    }
    blurImage(image, sigma * dpr);
    // Set only after the blur, so that drawImage shows the image at its logical size.
    image.setDevicePixelRatio(dpr);
    painter.drawImage(bounds.topLeft() + shadow.offset, image);
}

}  // namespace pictavo
