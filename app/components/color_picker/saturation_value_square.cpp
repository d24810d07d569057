/*
 * Paints all saturations and values of one hue as three layers inside a rounded clip, with the
 * knob on top. Pointer input goes out through pick_ and leaves hsv_ alone; the knob moves once
 * setHsv brings a changed colour.
 */
#include "app/components/color_picker/saturation_value_square.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "app/components/color_picker/picker_knob.h"

namespace pictavo {

SaturationValueSquare::SaturationValueSquare(std::function<void(QPointF, QSizeF)> pick,
                                             QWidget* parent)
    : QWidget(parent), pick_(std::move(pick)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::CrossCursor);
}

void SaturationValueSquare::setHsv(const HsvColor& hsv) {
    if (hsv != hsv_) {
        hsv_ = hsv;
        update();
    }
}

QPointF SaturationValueSquare::knobCentre() const {
    // Value grows upwards while y grows downwards, hence 1 - value. In a square of 248 × 150,
    // saturation 0.5 and value 0.8 give (124, 30).
    return QPointF(hsv_.saturation * width(), (1 - hsv_.value) * height());
}

void SaturationValueSquare::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area(rect());
    QPainterPath clip;
    clip.addRoundedRect(area, kRadius, kRadius);
    painter.save();
    painter.setClipPath(clip);
    const HsvColor pure{hsv_.hue, 1, 1, 1};
    painter.fillRect(area, QColor::fromRgba(argbFromHsv(pure)));
    QLinearGradient whiten(area.topLeft(), area.topRight());
    whiten.setColorAt(0, QColor(255, 255, 255, 255));
    whiten.setColorAt(1, QColor(255, 255, 255, 0));
    painter.fillRect(area, whiten);
    QLinearGradient darken(area.topLeft(), area.bottomLeft());
    darken.setColorAt(0, QColor(0, 0, 0, 0));
    darken.setColorAt(1, QColor(0, 0, 0, 255));
    // Black goes on after white, so the whole bottom edge ends up black, the left corner included.
    painter.fillRect(area, darken);
    // Drops the rounded clip, so the knob is not cut off at the corners.
    painter.restore();
    const double half = kPickerKnobSize / 2;
    paintPickerKnob(painter, knobCentre() - QPointF(half, half));
}

void SaturationValueSquare::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && pick_) {
        pick_(e->position(), QSizeF(size()));
    }
}

void SaturationValueSquare::mouseMoveEvent(QMouseEvent* e) {
    // A move event carries no button of its own, so the held buttons are asked instead.
    if ((e->buttons() & Qt::LeftButton) && pick_) {
        pick_(e->position(), QSizeF(size()));
    }
}

}  // namespace pictavo
