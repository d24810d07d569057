/*
 * Draws the application logo at a fixed square size, clipped to rounded corners on request. The
 * source image is loaded once for all instances; each instance caches a copy scaled to its own
 * size and the screen's pixel ratio.
 */
#include "app/components/brand/logo_image.h"

#include <QPainter>
#include <QPainterPath>

namespace pictavo {
namespace {

const QImage& logo() {
    static const QImage image(QString::fromLatin1(LogoImage::kPath));
    return image;
}

}  // namespace

LogoImage::LogoImage(int size, double cornerRadius, QWidget* parent)
    : QWidget(parent), size_(size), cornerRadius_(cornerRadius) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(size, size);
}

void LogoImage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF box(0, 0, size_, size_);
    // The clip has to be set before the image is drawn; a radius of 0 leaves the corners square.
    if (cornerRadius_ > 0) {
        QPainterPath clip;
        clip.addRoundedRect(box, cornerRadius_, cornerRadius_);
        painter.setClipPath(clip);
    }
    if (logo().isNull()) {
        return;
    }
    // Scale once per size with the area-averaging filter: bilinear sampling of a 256-px image at
    // 24 px would alias.
    const qreal dpr = devicePixelRatioF();
    const QSize device = (QSizeF(size_, size_) * dpr).toSize();
    // At 24 px and a ratio of 1.5 the copy is 36 × 36 device pixels. It is rebuilt only when that
    // size changes.
    if (scaled_.size() != device) {
        scaled_ = logo().scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        scaled_.setDevicePixelRatio(dpr);
    }
    painter.drawImage(box.topLeft(), scaled_);
}

}  // namespace pictavo
