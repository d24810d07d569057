/*
 * Turns toolbar choices into new state and tools into pointer behaviour. A choice copies the
 * current AnnotationToolState, changes the fields it concerns and returns the copy; the object it
 * was called on stays as it was, so the caller has to store the answer. An optional tool such as
 * the state's activeTool goes to toolBehaviour, which answers with its drag, tap and cursor.
 */
#include "app/annotation/annotation_tools.h"

#include <array>

namespace pictavo {

const ToolBehaviour& toolBehaviour(std::optional<AnnotationTool> tool) {
    static constexpr ToolBehaviour kMove{ToolDrag::moveSelection, ToolTap::nothing,
                                         Qt::SizeAllCursor};
    // Indexed by AnnotationTool: pen, highlighter, shape, text, stamp, eraser.
    static constexpr std::array<ToolBehaviour, 6> kTools{{
        {ToolDrag::freehand, ToolTap::nothing, Qt::CrossCursor},
        {ToolDrag::freehand, ToolTap::nothing, Qt::CrossCursor},
        {ToolDrag::shape, ToolTap::nothing, Qt::CrossCursor},
        {ToolDrag::nothing, ToolTap::text, Qt::IBeamCursor},
        {ToolDrag::nothing, ToolTap::stamp, Qt::PointingHandCursor},
        {ToolDrag::erase, ToolTap::erase, Qt::PointingHandCursor},
    }};
    // The enumerator's value is the row number, so the rows must keep the enum's order and a new
    // tool needs a row too.
    return tool ? kTools[static_cast<std::size_t>(*tool)] : kMove;
}

AnnotationToolState AnnotationToolState::chooseTool(std::optional<AnnotationTool> tool) const {
    AnnotationToolState next = *this;
    // drawTool is left alone: after choosePen(true) and then chooseTool with the eraser,
    // activeTool is the eraser while drawTool still says highlighter.
    next.activeTool = tool;
    next.openPanel = ToolbarPanel::none;
    return next;
}

AnnotationToolState AnnotationToolState::choosePen(bool highlighter) const {
    AnnotationToolState next = *this;
    next.drawTool = highlighter ? AnnotationTool::highlighter : AnnotationTool::pen;
    next.activeTool = next.drawTool;
    next.openPanel = ToolbarPanel::none;
    return next;
}

AnnotationToolState AnnotationToolState::chooseShape(ShapeKind kind, ShapeFill fill) const {
    AnnotationToolState next = *this;
    next.drawTool = AnnotationTool::shape;
    next.activeTool = AnnotationTool::shape;
    next.shapeKind = kind;
    next.shapeFill = fill;
    next.openPanel = ToolbarPanel::none;
    return next;
}

AnnotationToolState AnnotationToolState::chooseStamp(StampKind kind) const {
    AnnotationToolState next = *this;
    next.activeTool = AnnotationTool::stamp;
    next.stampKind = kind;
    next.openPanel = ToolbarPanel::none;
    return next;
}

AnnotationToolState AnnotationToolState::chooseColor(std::uint32_t argb) const {
    AnnotationToolState next = *this;
    next.color = argb;
    next.openPanel = ToolbarPanel::none;
    return next;
}

AnnotationToolState AnnotationToolState::chooseStrokeWidth(double width) const {
    AnnotationToolState next = *this;
    // Going from 4 to 6 takes textFontSize() from 22 to 26 and stampSize() from 36 to 44.
    next.strokeWidth = width;
    return next;
}

AnnotationToolState AnnotationToolState::withPanel(ToolbarPanel panel) const {
    AnnotationToolState next = *this;
    next.openPanel = panel;
    return next;
}

}  // namespace pictavo
