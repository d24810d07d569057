/*
 * Paints a radial gradient behind a child that fills the widget. paintEvent copies from a cached
 * layer, while paintBackdrop fills straight from gradientFor for glass that looks through to it.
 * Both size the gradient by the whole widget, so the two pictures line up.
 */
#include "app/components/glass/liquid_background.h"

#include <algorithm>

#include <QHash>
#include <QPainter>
#include <QResizeEvent>

#include "app/components/base/child_slot.h"

namespace pictavo {

LiquidBackground::LiquidBackground(const PictavoPalette& palette, QWidget* parent)
    : ThemedWidget(palette, parent) {
    // Qt does not clear the area before an opaque paint event, so paintEvent has to cover all of
    // the dirty rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void LiquidBackground::setChild(QWidget* child) {
    replaceChild(*this, child_, child, rect());
}

void LiquidBackground::paletteChanged() {
    // A null layer makes the next paintEvent rebuild it in the new colours.
    layer_ = QImage();
}

QRadialGradient LiquidBackground::gradientFor(const PictavoPalette& palette, const QSizeF& size) {
    // For 400x300 the centre is (288, 36) and the radius 390. The lower bound of 1 below keeps the
    // radius positive for an empty size.
    const QPointF centre(size.width() * (1 + 0.44) / 2, size.height() * (1 - 0.76) / 2);
    const double radius = 1.3 * std::min(size.width(), size.height());
    QRadialGradient gradient(centre, std::max(radius, 1.0));
    gradient.setSpread(QGradient::PadSpread);
    gradient.setColorAt(0.0, palette.byVariant(kLightStops.first, kDarkStops.first));
    gradient.setColorAt(0.55, palette.byVariant(kLightStops.middle, kDarkStops.middle));
    gradient.setColorAt(1.0, palette.byVariant(kLightStops.last, kDarkStops.last));
    return gradient;
}

void LiquidBackground::paintBackdrop(QPainter& painter, const QRectF& rect) const {
    painter.fillRect(rect, gradientFor(pictavoPalette(), size()));
}

quint64 LiquidBackground::backdropVersion() const {
    return qHashMulti(0, pictavoPalette().values().background, pictavoPalette().values().surface,
                      width(), height());
}

void LiquidBackground::resizeEvent(QResizeEvent* e) {
    if (child_) {
        child_->setGeometry(rect());
    }
    QWidget::resizeEvent(e);
}

void LiquidBackground::paintEvent(QPaintEvent* e) {
    const qreal dpr = devicePixelRatioF();
    const QSize device = (QSizeF(size()) * dpr).toSize();
    if (layer_.isNull() || layer_.devicePixelRatio() != dpr || layer_.size() != device) {
        layer_ = QImage(device, QImage::Format_RGB32);
        layer_.setDevicePixelRatio(dpr);
        QPainter p(&layer_);
        p.fillRect(QRectF(QPointF(0, 0), QSizeF(size())), gradientFor(pictavoPalette(), size()));
        ++layerBuilds_;
    }
    QPainter painter(this);
    const QRect dirty = e->rect();
    // The source rectangle counts the layer's device pixels: at a ratio of 2, a dirty area at (10,
    // 20) is read from (20, 40).
    painter.drawImage(dirty, layer_,
                      QRectF(QPointF(dirty.topLeft()) * dpr, QSizeF(dirty.size()) * dpr));
}

}  // namespace pictavo
