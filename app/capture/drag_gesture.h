#pragma once

#include <QPointF>

namespace pictavo {

// A press of the button that becomes a drag once the pointer has travelled `threshold` (as a
// manhattan length) from where the button went down. The threshold only tells a click from a
// drag: the drag itself counts from the press point, so the movement made before it was
// recognised is not lost and what it moves stays under the pointer.
class DragGesture {
public:
    DragGesture(QPointF pressedAt, double threshold);

    // Where the pointer is now; true once the press has become a drag (and from then on).
    bool moveTo(QPointF at);

    bool isDrag() const { return dragging_; }
    QPointF pressedAt() const { return pressedAt_; }
    QPointF at() const { return at_; }
    // How far the pointer has come from where the button went down.
    QPointF travelled() const { return at_ - pressedAt_; }

private:
    QPointF pressedAt_;
    QPointF at_;
    double threshold_;
    bool dragging_ = false;
};

}  // namespace pictavo
