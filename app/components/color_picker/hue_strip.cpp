/*
 * Paints the hue gradient with the knob over it and turns left-button presses and drags into
 * positions for pick_. The pointer does not change hue_ here: the knob moves only when setHue is
 * called with a new value.
 */
#include "app/components/color_picker/hue_strip.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

#include "app/components/color_picker/picker_knob.h"

namespace pictavo {

HueStrip::HueStrip(std::function<void(QPointF)> pick, QWidget* parent)
    : QWidget(parent), pick_(std::move(pick)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(sizeHint());
}

QSize HueStrip::sizeHint() const {
    return QSize(static_cast<int>(kStripWidth + 2 * kOverhang), static_cast<int>(kStripHeight));
}

void HueStrip::setHue(double hue) {
    if (hue != hue_) {
        hue_ = hue;
        update();
    }
}

QRectF HueStrip::stripRect() const {
    return QRectF(kOverhang, 0, kStripWidth, kStripHeight);
}

QPointF HueStrip::knobTopLeft() const {
    // Hue 0 puts the left edge at 0, hue 180 at 124 and hue 360 at 248, where the 16-px knob ends
    // at the widget's full width of 264. The 1 centres it in the 18-px height.
    return QPointF(kOverhang + hue_ / 360 * kStripWidth - kPickerKnobSize / 2, 1);
}

void HueStrip::paintEvent(QPaintEvent*) {
    static constexpr QRgb kStops[] = {0xFFFF0000, 0xFFFFFF00, 0xFF00FF00, 0xFF00FFFF,
                                      0xFF0000FF, 0xFFFF00FF, 0xFFFF0000};
    constexpr int last = static_cast<int>(std::size(kStops)) - 1;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF strip = stripRect();
    QLinearGradient hues(strip.topLeft(), strip.topRight());
    for (int i = 0; i <= last; ++i) {
        // Seven stops lie 1/6 apart, 60 degrees each, which matches the linear scale of the knob.
        hues.setColorAt(static_cast<double>(i) / last, QColor::fromRgba(kStops[i]));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(hues);
    painter.drawRoundedRect(strip, kStripHeight / 2, kStripHeight / 2);
    paintPickerKnob(painter, knobTopLeft());
}

void HueStrip::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton && pick_) {
        pick_(e->position() - QPointF(kOverhang, 0));
    }
}

void HueStrip::mouseMoveEvent(QMouseEvent* e) {
    if ((e->buttons() & Qt::LeftButton) && pick_) {
        // Not clamped: a drag past the left end reports a negative x, so the receiver has to limit
        // it.
        pick_(e->position() - QPointF(kOverhang, 0));
    }
}

}  // namespace pictavo
