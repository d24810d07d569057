/*
 * A round button in fixed colours, its size set by the diameter in its options. Fill, ink shape
 * and icon box all come from the widget's rectangle, so they stay concentric.
 */
#include "app/components/buttons/disc_button.h"

#include <QPainter>

#include "app/theme/icons.h"

namespace pictavo {

DiscButton::DiscButton(const PictavoPalette& palette, Options options, std::function<void()> onTap,
                       QWidget* parent)
    : InkButton(palette, parent), options_(std::move(options)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setOnTap(std::move(onTap));
    setToolTip(options_.tooltip);
    setAccessibleName(options_.tooltip);
    setFixedSize(sizeHint());
}

// The same ellipse that paintEvent() fills, so the ink's shape matches the disc.
QPainterPath DiscButton::inkShape() const {
    QPainterPath path;
    path.addEllipse(QRectF(rect()));
    return path;
}

void DiscButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(options_.fill);
    painter.drawEllipse(QRectF(rect()));
    // Painted after the fill, which would otherwise cover it, and before the icon, which stays on
    // top.
    paintInk(painter);
    paintIcon(painter, QRectF(rect()), options_.icon, options_.iconSize, options_.iconColor);
}

}  // namespace pictavo
