#pragma once

#include <QPointF>

class QPainter;

namespace pictavo {

// The colour picker's knob: a 16 × 16 circle without fill, a 2.5-px white border and a soft black
// shadow (alpha 0.45, blur 4), with its top-left corner at `topLeft`.
inline constexpr double kPickerKnobSize = 16;
void paintPickerKnob(QPainter& painter, QPointF topLeft);

}  // namespace pictavo
