/*
 * Draws a disc of the current colour with a glow of the same colour behind it and a border on top.
 * The constructor fixes the widget's size from the glow's reach, and discRect insets the disc by
 * that same margin, so size and painting agree.
 */
#include "app/components/color_picker/color_preview.h"

#include <cmath>

#include <QPainter>
#include <QPainterPath>

#include "app/theme/text_styles.h"

namespace pictavo {

ColorPreview::ColorPreview(const PictavoPalette& palette, QWidget* parent)
    : ThemedWidget(palette, parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const int side = static_cast<int>(kDiameter) + 2 * margin();
    setFixedSize(side, side);
}

int ColorPreview::margin() {
    const BoxShadow shadow = glow(Qt::black, 0.5, kGlowBlur).front();
    // Rounded up to whole pixels, so the fixed widget size never falls short of the extent.
    return static_cast<int>(std::ceil(shadowExtent(shadow)));
}

QRectF ColorPreview::discRect() const {
    return QRectF(margin(), margin(), kDiameter, kDiameter);
}

void ColorPreview::setColor(const QColor& color) {
    if (color != color_) {
        color_ = color;
        update();
    }
}

void ColorPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF disc = discRect();
    QPainterPath circle;
    circle.addEllipse(disc);
    for (const BoxShadow& shadow : glow(color_, 0.5, kGlowBlur)) {
        paintBoxShadow(painter, circle, shadow);
    }
    painter.fillPath(circle, color_);
    constexpr double kBorder = 1.5;
    painter.setPen(QPen(pictavoPalette().outline(), kBorder));
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so the ellipse is pulled in by 0.75, half of 1.5, and the
    // border ends exactly at the disc's edge.
    const double half = kBorder / 2;
    painter.drawEllipse(disc.adjusted(half, half, -half, -half));
}

}  // namespace pictavo
