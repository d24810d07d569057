#pragma once

#include <QRectF>

#include "app/annotation/annotation.h"

namespace pictavo {

// A rectangle that holds every pixel the mark paints (generous: a repaint of it must leave no
// trace of the mark behind).
QRectF annotationBounds(const Annotation& annotation);

}  // namespace pictavo
