// The pointer on the capture overlay: dragging out the selection, its grips, and the tools on it.
#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <cmath>

#include "app/capture/capture_overlay.h"
#include "app/capture/inline_text_field.h"

namespace pictavo {

void CaptureOverlay::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const QPointF at = event->position();
    gesture_.emplace(at, QApplication::startDragDistance());
    selectionAtPress_ = selection_;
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
    if (press_ == Press::none || !gesture_) {
        updateCursor(at);
        return;
    }
    const bool wasDrag = gesture_->isDrag();
    if (!gesture_->moveTo(at)) {
        return;  // still a click
    }
    // Everything below counts from where the button went down: the threshold only told a click
    // from a drag, and the way travelled before it is part of the drag.
    const QPointF pressedAt = gesture_->pressedAt();
    switch (press_) {
        case Press::select:
            if (!wasDrag) {
                selectPanStart(pressedAt);
            }
            selectPanUpdate(at);
            break;
        case Press::handle:
            if (pressedHandle_ && selectionAtPress_) {
                setSelection(selection::resizeFromPress(*selectionAtPress_, *pressedHandle_,
                                                        pressedAt, at, QSizeF(size())));
            }
            break;
        case Press::surface:
            if (!selection_) {
                break;
            }
            if (!wasDrag) {
                annotatePanStart(pressedAt - selection_->topLeft());
            }
            annotatePanUpdate(at - selection_->topLeft());
            break;
        case Press::none:
            break;
    }
}

void CaptureOverlay::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || press_ == Press::none) {
        return;
    }
    const Press press = std::exchange(press_, Press::none);
    const bool dragged = gesture_ && gesture_->isDrag();
    gesture_.reset();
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
    selectionAtPress_.reset();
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
    dragStart_ = inputs_.monitors.clamp(selection::onScreen(at, QSizeF(size())));
    dragCurrent_ = dragStart_;
    updateSelectionArea(before, displayedSelection());
}

void CaptureOverlay::selectPanUpdate(QPointF at) {
    const auto before = displayedSelection();
    dragCurrent_ = inputs_.monitors.clamp(selection::onScreen(at, QSizeF(size())));
    updateSelectionArea(before, displayedSelection());
}

void CaptureOverlay::selectPanEnd() {
    const std::optional<QRectF> live = displayedSelection();
    if (live && selection::isBigEnough(*live)) {
        selection_ = live;
        phase_ = Phase::annotating;
        updateToolbar();
        update(ScrimPainter::frameArea(*selection_));  // the grips appear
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

void CaptureOverlay::annotatePanUpdate(QPointF local) {
    if (moving_) {
        // Moved by the whole way from the press, so the selection stays under the pointer after
        // the screen's edge held it back.
        if (selectionAtPress_ && gesture_) {
            setSelection(
                selection::move(*selectionAtPress_, gesture_->travelled(), QSizeF(size())));
        }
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
    // The field lies in a frame over the selection, under the toolbar: what the committed text
    // loses beyond the selection's edges is never shown while typing either.
    auto* frame = new QWidget(this);
    frame->setGeometry(selection_->toAlignedRect());
    if (toolbar_) {
        frame->stackUnder(toolbar_);
    }
    const int room = static_cast<int>(std::floor(selection_->right() - at.x()));
    auto* field = new InlineTextField(editor_.color(), editor_.textFontSize(), room, frame);
    field->move((at - QPointF(frame->pos())).toPoint());
    field->setOnCommit([this] { commitTextEdit(); });
    field->setOnCancel([this] { cancelTextEdit(); });
    frame->show();
    textFrame_ = frame;
    textField_ = field;
    // Focus once the field has been laid out and shown.
    QTimer::singleShot(0, field, [field] { field->setFocus(Qt::OtherFocusReason); });
}

void CaptureOverlay::commitTextEdit() {
    if (textEditPosition_ && textField_) {
        // Broken into lines where the field wrapped them.
        const QString text = textField_->shownText().trimmed();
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
    }
    if (QWidget* frame = textFrame_) {
        textFrame_ = nullptr;
        frame->hide();
        frame->deleteLater();
    }
    QTimer::singleShot(0, this, [this] {
        if (!textField_) {
            setFocus(Qt::OtherFocusReason);
        }
    });
}

}  // namespace pictavo
