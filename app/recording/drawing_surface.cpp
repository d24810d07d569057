#include "app/recording/drawing_surface.h"

#include <QApplication>
#include <QMouseEvent>

#include "app/annotation/annotation_tools.h"

namespace pictavo {

DrawingSurface::DrawingSurface(AnnotationEditor& editor, std::function<void(QPointF)> onTextTap,
                               QWidget* parent)
    : QWidget(parent), editor_(editor), onTextTap_(std::move(onTextTap)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    updateCursor();
}

void DrawingSurface::updateCursor() {
    setCursor(toolBehaviour(editor_.tool()).cursor);
}

QPointF DrawingSurface::toWindow(QPointF local) const {
    return local + QPointF(pos());
}

void DrawingSurface::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    pressed_ = true;
    dragging_ = false;
    pressAt_ = event->position();
}

void DrawingSurface::mouseMoveEvent(QMouseEvent* event) {
    if (!pressed_) {
        return;
    }
    const QPointF at = event->position();
    if (!dragging_) {
        if ((at - pressAt_).manhattanLength() < QApplication::startDragDistance()) {
            return;
        }
        // The drag begins where the button went down, not where it was noticed.
        dragging_ = true;
        editor_.dragStart(toWindow(pressAt_));
    }
    editor_.dragUpdate(toWindow(at));
}

void DrawingSurface::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Hidden mid-drag (Escape dropped the tool): the release will not come here, so the line
    // drawn so far is kept rather than left half-drawn.
    if (pressed_ && dragging_) {
        editor_.dragEnd();
    }
    pressed_ = false;
    dragging_ = false;
}

void DrawingSurface::mouseReleaseEvent(QMouseEvent* event) {
    if (!pressed_ || event->button() != Qt::LeftButton) {
        return;
    }
    pressed_ = false;
    if (dragging_) {
        dragging_ = false;
        editor_.dragEnd();
        return;
    }
    const QPointF at = toWindow(event->position());
    if (editor_.tool() == AnnotationTool::text) {
        if (onTextTap_) {
            onTextTap_(at);
        }
    } else {
        editor_.tap(at);
    }
}

}  // namespace pictavo
