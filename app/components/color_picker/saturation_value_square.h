#pragma once

#include <functional>

#include <QWidget>

#include "app/theme/hsv_color.h"

namespace pictavo {

// The colour picker's saturation/value square: the pure colour of the hue, whitened towards the
// left and darkened towards the bottom, with the knob at the current saturation (across) and
// value (up). A press and every drag step report the pointer position and the square's size;
// positions outside are reported too, so a drag can pin the values at their limits.
class SaturationValueSquare : public QWidget {
    Q_OBJECT

public:
    static constexpr double kRadius = 12;

    SaturationValueSquare(std::function<void(QPointF position, QSizeF size)> pick,
                          QWidget* parent = nullptr);

    void setHsv(const HsvColor& hsv);
    // The point the knob is centred on.
    QPointF knobCentre() const;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    std::function<void(QPointF, QSizeF)> pick_;
    HsvColor hsv_;
};

}  // namespace pictavo
