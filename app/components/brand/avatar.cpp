/*
 * Paints a round picture in three layers, back to front: a brand-gradient disc, a darker disc that
 * leaves a ring of the first one visible, and the white logo. The source logo is loaded once and
 * shared by all instances, while each instance keeps its own copy scaled for the screen it is on.
 * If the logo cannot be loaded, the two discs are still painted.
 */
#include "app/components/brand/avatar.h"

#include <algorithm>

#include <QLinearGradient>
#include <QPainter>

#include "app/theme/pictavo_palette.h"

namespace pictavo {
namespace {

const QImage& whiteLogo() {
    static const QImage image(QString::fromLatin1(Avatar::kLogoPath));
    return image;
}

}  // namespace

Avatar::Avatar(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(kSize, kSize);
}

// The inner disc's box is 78 × 78 at (3, 3); the insets leave 38 × 46 at (23, 19). A square logo
// therefore becomes 38 × 38 at (23, 23), centred on (42, 42).
QRectF Avatar::logoRect() {
    const QRectF inner = QRectF(0, 0, kSize, kSize).adjusted(kRing, kRing, -kRing, -kRing);
    const QRectF box = inner.adjusted(kLogoInsetH, kLogoInsetV, -kLogoInsetH, -kLogoInsetV);
    // Scaled down to fit, centred, keeping its proportions (the logo is square).
    const QSizeF image = whiteLogo().isNull() ? QSizeF(1, 1) : QSizeF(whiteLogo().size());
    const QSizeF fitted = image.scaled(box.size(), Qt::KeepAspectRatio);
    return QRectF(box.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
}

void Avatar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setPen(Qt::NoPen);

    const QRectF outer(0, 0, kSize, kSize);
    // The brand gradient from alignment (-0.87, -0.5) to (0.87, 0.5).
    QLinearGradient brand(kSize * (1 - 0.87) / 2, kSize * 0.25, kSize * (1 + 0.87) / 2,
                          kSize * 0.75);
    // Alignments run from -1 to 1 across the 84 px, so the gradient line goes from (5.46, 21) to
    // (78.54, 63).
    brand.setColorAt(0, PictavoPalette::brandPrimary());
    brand.setColorAt(1, PictavoPalette::brandSecondary());
    painter.setBrush(brand);
    painter.drawEllipse(outer);

    const QRectF inner = outer.adjusted(kRing, kRing, -kRing, -kRing);
    QLinearGradient deep(inner.topLeft(), inner.bottomRight());
    deep.setColorAt(0, QColor::fromRgba(kInnerTopLeft));
    deep.setColorAt(1, QColor::fromRgba(kInnerBottomRight));
    painter.setBrush(deep);
    painter.drawEllipse(inner);

    if (whiteLogo().isNull()) {
        return;
    }
    // Scaled once per size with the area-averaging filter, as the application logo is.
    const QRectF logo = logoRect();
    const qreal dpr = devicePixelRatioF();
    const QSize device = (logo.size() * dpr).toSize();
    // QImage::size() counts device pixels, so the comparison also holds once the ratio is set: at
    // ratio 2 the logo needs 76 × 76. A screen with another ratio changes that size and causes one
    // rescale.
    if (scaled_.size() != device) {
        scaled_ = whiteLogo().scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        // Without the ratio the 76 px image would be drawn 76 logical pixels wide instead of 38.
        scaled_.setDevicePixelRatio(dpr);
    }
    painter.drawImage(logo.topLeft(), scaled_);
}

}  // namespace pictavo
