/*
 * Turns toolbar choices and pointer events into changes of the tool state, the draft and the
 * history. A drag runs start, updates, end: the start makes a draft or begins an erasing sweep,
 * the updates extend it, and the end moves the draft into the history. New, erased, undone, redone
 * and cleared marks meet in committed(), which counts the revision and signals, while toolbar
 * choices go through choose(). State is settled before changed() is emitted, because a listener
 * may read the editor back at once.
 */
#include "app/annotation/annotation_editor.h"

namespace pictavo {

AnnotationEditor::AnnotationEditor(QObject* parent) : QObject(parent) {}

// ---- Tool state --------------------------------------------------------------------------

void AnnotationEditor::choose(const AnnotationToolState& next) {
    // Replaces the whole state in one assignment and signals even when the new value equals the
    // old one.
    tools_ = next;
    emit changed();
}

void AnnotationEditor::setTool(std::optional<AnnotationTool> tool) {
    choose(tools_.chooseTool(tool));
}

void AnnotationEditor::pickPen(bool highlighter) {
    choose(tools_.choosePen(highlighter));
}

void AnnotationEditor::pickShape(ShapeKind kind, ShapeFill fill) {
    choose(tools_.chooseShape(kind, fill));
}

void AnnotationEditor::pickStamp(StampKind kind) {
    choose(tools_.chooseStamp(kind));
}

void AnnotationEditor::setColor(std::uint32_t argb) {
    choose(tools_.chooseColor(argb));
}

void AnnotationEditor::setStrokeWidth(double width) {
    choose(tools_.chooseStrokeWidth(width));
}

void AnnotationEditor::setPanel(ToolbarPanel panel) {
    choose(tools_.withPanel(panel));
}

void AnnotationEditor::closePanel() {
    if (tools_.openPanel != ToolbarPanel::none) {
        choose(tools_.withPanel(ToolbarPanel::none));
    }
}

// ---- Pointer -----------------------------------------------------------------------------

void AnnotationEditor::dragStart(QPointF point) {
    // Closes the panel without a signal of its own; the one after the switch covers it.
    tools_ = tools_.withPanel(ToolbarPanel::none);
    switch (toolBehaviour(tools_.activeTool).drag) {
        case ToolDrag::freehand:
            draft_ = FreehandAnnotation{tools_.color,
                                        tools_.strokeWidth,
                                        {point},
                                        tools_.activeTool == AnnotationTool::highlighter};
            break;
        case ToolDrag::shape:
            draft_ = ShapeAnnotation{
                tools_.color, tools_.strokeWidth, tools_.shapeKind, tools_.shapeFill, point, point};
            break;
        case ToolDrag::erase:
            // Set before erasing, since a hit signals from inside eraseAt and a listener may then
            // read erasing().
            erasing_ = true;
            eraseAt(point);
            break;
        case ToolDrag::moveSelection:  // the widget's business
        case ToolDrag::nothing:
            break;
    }
    emit changed();
}

void AnnotationEditor::dragUpdate(QPointF point) {
    // The sweep goes by this flag, not by the current tool, so it lasts until dragEnd even if the
    // tool changes. A miss signals nothing.
    if (erasing_) {
        eraseAt(point);
        return;
    }
    if (!draft_) {
        return;
    }
    // The draft is the one mark changed in place: a long line grows by a point, not by a copy.
    if (auto* shape = std::get_if<ShapeAnnotation>(&*draft_)) {
        shape->end = point;
    } else if (auto* stroke = std::get_if<FreehandAnnotation>(&*draft_)) {
        stroke->points.push_back(point);
    }
    emit changed();
}

void AnnotationEditor::dragEnd() {
    erasing_ = false;
    if (!draft_) {
        return;
    }
    // Emptied before add() signals, or a listener would see the mark twice, as the draft and in
    // the list.
    Annotation finished = std::move(*draft_);
    draft_.reset();
    add(std::move(finished));
}

void AnnotationEditor::tap(QPointF point) {
    const bool panelWasOpen = tools_.openPanel != ToolbarPanel::none;
    tools_ = tools_.withPanel(ToolbarPanel::none);
    switch (toolBehaviour(tools_.activeTool).tap) {
        case ToolTap::stamp:
            add(StampAnnotation{tools_.color, 0, tools_.stampKind, point, tools_.stampSize()});
            return;
        case ToolTap::erase: {
            // eraseAt returns nothing, so an unchanged revision is how a miss shows: 7 before and
            // 7 after.
            const std::uint64_t before = revision_;
            eraseAt(point);
            // A miss tells nothing of its own; the panel that closed is still a change.
            if (revision_ == before && panelWasOpen) {
                emit changed();
            }
            return;
        }
        case ToolTap::text:  // typed in place or asked for by the widget, then addText
        case ToolTap::nothing:
            emit changed();
            return;
    }
}

void AnnotationEditor::eraseAt(QPointF point) {
    if (history_.eraseAt(point)) {
        committed();
    }
}

void AnnotationEditor::addText(QPointF point, const QString& text) {
    add(TextAnnotation{tools_.color, 0, point, text, tools_.textFontSize()});
}

// ---- History -----------------------------------------------------------------------------

void AnnotationEditor::add(Annotation annotation) {
    history_.add(std::move(annotation));
    committed();
}

void AnnotationEditor::undo() {
    if (history_.undo()) {
        committed();
    }
}

void AnnotationEditor::redo() {
    if (history_.redo()) {
        committed();
    }
}

void AnnotationEditor::clearAll() {
    if (history_.clearAll()) {
        committed();
    }
}

void AnnotationEditor::committed() {
    // Counted first, so that a listener comparing revisions already sees the new number.
    ++revision_;
    emit changed();
}

}  // namespace pictavo
