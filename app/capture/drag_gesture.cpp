/*
 * Turns a press into a drag once the threshold is reached, and keeps it one even if the pointer
 * returns.
 */
#include "app/capture/drag_gesture.h"

namespace pictavo {

DragGesture::DragGesture(QPointF pressedAt, double threshold)
    : pressedAt_(pressedAt), at_(pressedAt), threshold_(threshold) {}

bool DragGesture::moveTo(QPointF at) {
    at_ = at;
    if (!dragging_ && travelled().manhattanLength() >= threshold_) {
        dragging_ = true;
    }
    return dragging_;
}

}  // namespace pictavo
