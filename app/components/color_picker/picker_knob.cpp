/*
 * Draws the knob shared by the hue strip and the square, the shadow first so that the white border
 * lies over it, and restores the painter's state for the caller.
 */
#include "app/components/color_picker/picker_knob.h"

#include <QPainter>
#include <QPainterPath>

#include "app/theme/text_styles.h"

namespace pictavo {

void paintPickerKnob(QPainter& painter, QPointF topLeft) {
    constexpr double kBorder = 2.5;
    const QRectF box(topLeft, QSizeF(kPickerKnobSize, kPickerKnobSize));
    QPainterPath circle;
    circle.addEllipse(box);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    paintBoxShadow(
        painter, circle,
        BoxShadow{.color = QColor::fromRgba(0x73000000), .offset = QPointF(), .blurRadius = 4});
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, kBorder));
    // Pulled in by 1.25 px, so the border stays within the 16-px box.
    const double half = kBorder / 2;
    painter.drawEllipse(box.adjusted(half, half, -half, -half));
    painter.restore();
}

}  // namespace pictavo
