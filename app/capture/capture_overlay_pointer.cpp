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
        setCursor(toolBehaviour(editor_.tool()).cursor);
    } else {
        setCursor(Qt::ArrowCursor);
    }
}

// ---- Selection ---------------------------------------------------------------------------

void CaptureOverlay::selectPanStart(QPointF at) {
    const auto before = displayedSelection();
    dragStart_ = inputs_.monitors.clamp(at);
    dragCurrent_ = dragStart_;
    updateSelectionArea(before, displayedSelection());
}

void CaptureOverlay::selectPanUpdate(QPointF at) {
    const auto before = displayedSelection();
    dragCurrent_ = inputs_.monitors.clamp(at);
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
    updateSelectionArea(live, std::nullopt);  // the hint comes back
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
    commitPendingText();  // the press took the focus from the field already, where it could
    if (toolBehaviour(editor_.tool()).drag == ToolDrag::moveSelection) {
        editor_.closePanel();
        moving_ = true;
        return;
    }
    editor_.dragStart(localToAbsolute(local));
}

void CaptureOverlay::annotatePanUpdate(QPointF local, QPointF delta) {
    if (moving_) {
        moveSelection(delta);
    } else {
        editor_.dragUpdate(localToAbsolute(local));
    }
}

void CaptureOverlay::annotatePanEnd() {
    if (std::exchange(moving_, false)) {
        return;
    }
    editor_.dragEnd();
}

void CaptureOverlay::annotateTapUp(QPointF local) {
    commitPendingText();
    const QPointF p = localToAbsolute(local);
    if (toolBehaviour(editor_.tool()).tap == ToolTap::text) {
        // Typed in place, committed through the editor when the typing ends.
        editor_.closePanel();
        openTextEdit(p);
        return;
    }
    editor_.tap(p);
}

// ---- Text --------------------------------------------------------------------------------

void CaptureOverlay::openTextEdit(QPointF at) {
    if (textField_) {
        commitTextEdit();
    }
    textEditPosition_ = at;
    auto* field = new InlineTextField(editor_.color(), editor_.textFontSize(), this);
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
            // In the colour and size current now.
            editor_.addText(*textEditPosition_, text);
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
