#pragma once

#include <QObject>
#include <QPointF>
#include <QString>
#include <cstdint>
#include <optional>

#include "app/annotation/annotation.h"
#include "app/annotation/annotation_history.h"
#include "app/annotation/annotation_tools.h"

namespace pictavo {

// The marks being made over a picture or a recording, with the tool state and every editing
// operation: one editor for the capture overlay and the recording screen. It holds no widget;
// whoever shows it listens to changed() and reads it back.
//
// Listeners are told after every change, once the editor is consistent again, and only then:
// closing no panel, erasing where nothing is hit, ending a drag that drew nothing, undoing or
// redoing on an empty stack and clearing an empty list tell nothing. Some operations tell even
// when nothing visible changed (a drag that starts with the text tool, a tap with the pen), as
// the recording screen's push expects; a listener that repaints compares what it shows.
//
// Points are where the marks go, in the coordinates of whoever drives the editor; the editor
// neither clamps nor moves them. The move tool is the absent tool: a drag with it belongs to the
// widget (the capture overlay moves its selection), the editor draws nothing.
class AnnotationEditor : public QObject {
    Q_OBJECT

public:
    explicit AnnotationEditor(QObject* parent = nullptr);

    // The committed marks, in drawing order (the last is on top).
    const AnnotationList& annotations() const { return history_.annotations(); }
    // The line or shape being dragged out, not yet committed.
    const std::optional<Annotation>& draft() const { return draft_; }
    const AnnotationHistory& history() const { return history_; }
    // The toolbar's choices as one value.
    const AnnotationToolState& tools() const { return tools_; }

    std::optional<AnnotationTool> tool() const { return tools_.activeTool; }
    AnnotationTool drawTool() const { return tools_.drawTool; }
    ShapeKind shapeKind() const { return tools_.shapeKind; }
    ShapeFill shapeFill() const { return tools_.shapeFill; }
    StampKind stampKind() const { return tools_.stampKind; }
    ToolbarPanel panel() const { return tools_.openPanel; }
    std::uint32_t color() const { return tools_.color; }
    double strokeWidth() const { return tools_.strokeWidth; }
    // The size new text and stamps get from the stroke width.
    double textFontSize() const { return tools_.textFontSize(); }
    double stampSize() const { return tools_.stampSize(); }
    bool erasing() const { return erasing_; }

    bool canUndo() const { return history_.canUndo(); }
    bool canRedo() const { return history_.canRedo(); }
    bool hasAnnotations() const { return history_.hasAnnotations(); }
    // No committed mark and no draft.
    bool isEmpty() const { return !history_.hasAnnotations() && !draft_; }
    // Grows by one whenever the committed list changes (a commit, an undo or a redo), so a
    // listener can tell a new list from a mere change of tool or draft without comparing lists.
    std::uint64_t revision() const { return revision_; }

    // The toolbar's choices. Each closes the open panel, except a new stroke width (the width is
    // tried out with the draw panel open) and setPanel itself.
    void setTool(std::optional<AnnotationTool> tool);
    void pickPen(bool highlighter);
    void pickShape(ShapeKind kind, ShapeFill fill);
    // Leaves the draw tool as it was.
    void pickStamp(StampKind kind);
    void setColor(std::uint32_t argb);
    void setStrokeWidth(double width);
    void setPanel(ToolbarPanel panel);
    void closePanel();

    // A drag with the current tool: a pen or highlighter line, a shape, or the eraser's sweep
    // (one mark per move that touches one, each its own undo step). Text and stamps act on taps
    // only.
    void dragStart(QPointF point);
    void dragUpdate(QPointF point);
    // Commits the draft, however small.
    void dragEnd();
    // A click: the stamp tool places a stamp, the eraser erases; other tools only close the panel.
    void tap(QPointF point);
    // Removes the topmost mark under the point, if any.
    void eraseAt(QPointF point);
    // A text mark at the point in the current colour and size; the caller has trimmed the text.
    void addText(QPointF point, const QString& text);

    void undo();
    void redo();
    // One undo step; nothing at all on an empty list.
    void clearAll();

signals:
    void changed();

private:
    void choose(const AnnotationToolState& next);
    void add(Annotation annotation);
    void committed();

    AnnotationHistory history_;
    AnnotationToolState tools_;
    std::optional<Annotation> draft_;
    bool erasing_ = false;
    std::uint64_t revision_ = 0;
};

}  // namespace pictavo
