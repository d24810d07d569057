// The pointer on the capture overlay: dragging out the selection, its grips, and the tools on it.
#include <QApplication>
#include <QMouseEvent>
#include <QTimer>

#include "app/capture/capture_overlay.h"
#include "app/capture/inline_text_field.h"

namespace pictavo {

namespace {

bool pastDragThreshold(QPointF from, QPointF to) {
    return (to - from).manhattanLength() >= QApplication::startDragDistance();
}

}  // namespace

void CaptureOverlay::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QPointF at = event->position();
    pressAt_ = lastAt_ = at;
    dragging_ = false;
    press_ = Press::none;
    if (phase_ == Phase::selecting) {
        press_ = Press::select;
    } else if (selection_) {
        // Grips lie above the drawing surface and win where they overlap it.
        pressedHandle_ = selection::handleAt(*selection_, at);
        if (pressedHandle_) {
            press_ = Press::handle;
        } else if (selection_->contains(at)) {
            press_ = Press::surface;
        }
    }
    // Taking the focus from the text field commits what was typed there.
    setFocus(Qt::MouseFocusReason);
}

void CaptureOverlay::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    if (press_ == Press::none) {
        updateCursor(at);
        return;
    }
    if (!dragging_) {
        if (!pastDragThreshold(pressAt_, at)) {
            return;
        }
        dragging_ = true;
        switch (press_) {
            case Press::select:
                // The selection starts where the drag was recognised.
                selectPanStart(at);
                lastAt_ = at;
                return;
            case Press::handle:
                lastAt_ = at;
                return;
            case Press::surface:
                // Drawing starts where the button went down.
                annotatePanStart(pressAt_ - selection_->topLeft());
                break;
            case Press::none:
                return;
        }
    }
    const QPointF delta = at - lastAt_;
    lastAt_ = at;
    if (press_ == Press::select) {
        selectPanUpdate(at);
    } else if (press_ == Press::handle && pressedHandle_) {
        resizeSelection(*pressedHandle_, delta);
    } else if (press_ == Press::surface && selection_) {
        annotatePanUpdate(at - selection_->topLeft(), delta);
    }
}

void CaptureOverlay::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || press_ == Press::none) {
        return;
    }
    const Press press = std::exchange(press_, Press::none);
    const bool dragged = std::exchange(dragging_, false);
    if (press == Press::select && dragged) {
        selectPanEnd();
    } else if (press == Press::surface && selection_) {
        if (dragged) {
            annotatePanEnd();
        } else {
            annotateTapUp(event->position() - selection_->topLeft());
        }
    }
    pressedHandle_.reset();
    updateCursor(event->position());
}

void CaptureOverlay::updateCursor(QPointF at) {
    if (phase_ == Phase::selecting) {
        setCursor(Qt::CrossCursor);
    } else if (const auto handle =
                   selection_ ? selection::handleAt(*selection_, at) : std::nullopt) {
        setCursor(handleTraits(*handle).cursor);
    } else if (selection_ && selection_->contains(at)) {
        setCursor(toolBehaviour(tools_.activeTool).cursor);
    } else {
        setCursor(Qt::ArrowCursor);
    }
}

// ---- Selection ---------------------------------------------------------------------------

void CaptureOverlay::selectPanStart(QPointF at) {
    const auto before = displayedSelection();
    dragStart_ = at;
    dragCurrent_ = at;
    updateSelectionArea(before, displayedSelection());
}

void CaptureOverlay::selectPanUpdate(QPointF at) {
    const auto before = displayedSelection();
    dragCurrent_ = at;
    updateSelectionArea(before, displayedSelection());
}

void CaptureOverlay::selectPanEnd() {
    const std::optional<QRectF> live = displayedSelection();
    if (live && selection::isBigEnough(*live)) {
        selection_ = live;
        phase_ = Phase::annotating;
        updateToolbar();
        updateSelectionArea(live, selection_);
        return;
    }
    dragStart_.reset();
    dragCurrent_.reset();
    update();  // the hint comes back
}

void CaptureOverlay::setSelection(const std::optional<QRectF>& next) {
    const auto before = selection_;
    selection_ = next;
    updateSelectionArea(before, selection_);
    updateToolbar();
}

void CaptureOverlay::moveSelection(QPointF delta) {
    if (selection_) {
        setSelection(selection::move(*selection_, delta, QSizeF(size())));
    }
}

void CaptureOverlay::resizeSelection(ResizeHandlePosition handle, QPointF delta) {
    if (selection_) {
        setSelection(selection::resize(*selection_, handle, delta, QSizeF(size())));
    }
}

// ---- Annotating --------------------------------------------------------------------------

QPointF CaptureOverlay::clampToSelection(QPointF local) const {
    return {std::clamp(local.x(), 0.0, selection_->width()),
            std::clamp(local.y(), 0.0, selection_->height())};
}

QPointF CaptureOverlay::localToAbsolute(QPointF local) const {
    return clampToSelection(local) + selection_->topLeft();
}

void CaptureOverlay::annotatePanStart(QPointF local) {
    closePanel();
    const ToolBehaviour& tool = toolBehaviour(tools_.activeTool);
    if (tool.drag == ToolDrag::moveSelection) {
        moving_ = true;
        return;
    }
    const QPointF p = localToAbsolute(local);
    switch (tool.drag) {
        case ToolDrag::freehand:
            setInProgress(FreehandAnnotation{tools_.color,
                                             tools_.strokeWidth,
                                             {p},
                                             tools_.activeTool == AnnotationTool::highlighter});
            break;
        case ToolDrag::shape:
            setInProgress(ShapeAnnotation{tools_.color, tools_.strokeWidth, tools_.shapeKind,
                                          tools_.shapeFill, p, p});
            break;
        case ToolDrag::erase:
            erasing_ = true;
            eraseAt(p);
            break;
        case ToolDrag::moveSelection:
        case ToolDrag::nothing:
            break;
    }
}

void CaptureOverlay::annotatePanUpdate(QPointF local, QPointF delta) {
    if (moving_) {
        moveSelection(delta);
    } else if (erasing_) {
        eraseAt(localToAbsolute(local));
    } else if (inProgress_) {
        const QPointF p = localToAbsolute(local);
        Annotation next = *inProgress_;
        if (auto* shape = std::get_if<ShapeAnnotation>(&next)) {
            shape->end = p;
        } else if (auto* stroke = std::get_if<FreehandAnnotation>(&next)) {
            stroke->points.push_back(p);
        }
        setInProgress(std::move(next));
    }
}

void CaptureOverlay::annotatePanEnd() {
    if (std::exchange(moving_, false) || std::exchange(erasing_, false)) {
        return;
    }
    if (inProgress_) {
        Annotation finished = std::move(*inProgress_);
        inProgress_.reset();
        history_.add(std::move(finished));
        historyChanged();
    }
}

void CaptureOverlay::annotateTapUp(QPointF local) {
    closePanel();
    const QPointF p = localToAbsolute(local);
    switch (toolBehaviour(tools_.activeTool).tap) {
        case ToolTap::stamp:
            history_.add(StampAnnotation{tools_.color, 0, tools_.stampKind, p, tools_.stampSize()});
            historyChanged();
            break;
        case ToolTap::erase:
            eraseAt(p);
            break;
        case ToolTap::text:
            openTextEdit(p);
            break;
        case ToolTap::nothing:
            break;
    }
}

// ---- Text --------------------------------------------------------------------------------

void CaptureOverlay::openTextEdit(QPointF at) {
    if (textField_) {
        commitTextEdit();
    }
    textEditPosition_ = at;
    auto* field = new InlineTextField(tools_.color, tools_.textFontSize(), this);
    field->move(at.toPoint());
    field->setOnCommit([this] { commitTextEdit(); });
    field->setOnCancel([this] { cancelTextEdit(); });
    field->show();
    field->raise();
    textField_ = field;
    // Focus once the field has been laid out and shown.
    QTimer::singleShot(0, field, [field] { field->setFocus(Qt::OtherFocusReason); });
}

void CaptureOverlay::commitTextEdit() {
    if (textEditPosition_ && textField_) {
        const QString text = textField_->toPlainText().trimmed();
        if (!text.isEmpty()) {
            history_.add(
                TextAnnotation{tools_.color, 0, *textEditPosition_, text, tools_.textFontSize()});
            historyChanged();
        }
    }
    endTextEdit();
}

void CaptureOverlay::cancelTextEdit() {
    endTextEdit();
}

void CaptureOverlay::endTextEdit() {
    textEditPosition_.reset();
    if (InlineTextField* field = textField_) {
        textField_ = nullptr;
        field->detach();
        field->hide();
        field->deleteLater();
    }
    QTimer::singleShot(0, this, [this] {
        if (!textField_) {
            setFocus(Qt::OtherFocusReason);
        }
    });
}

}  // namespace pictavo
