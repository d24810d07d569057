#pragma once

#include <Qt>
#include <cstdint>
#include <optional>

#include "app/annotation/annotation.h"

namespace pictavo {

// What a tool does with the pointer on the selection. Every tool is one row of a table, so the
// overlay asks the table instead of switching on the tool.
enum class ToolDrag { moveSelection, freehand, shape, erase, nothing };
enum class ToolTap { nothing, stamp, erase, text };

struct ToolBehaviour {
    ToolDrag drag;
    ToolTap tap;
    Qt::CursorShape cursor;
};

// The move tool is the absent tool.
const ToolBehaviour& toolBehaviour(std::optional<AnnotationTool> tool);

// The choices of the toolbar, as one value. Each choice answers the new state.
struct AnnotationToolState {
    std::optional<AnnotationTool> activeTool;
    AnnotationTool drawTool = AnnotationTool::pen;
    ShapeKind shapeKind = ShapeKind::rectangle;
    ShapeFill shapeFill = ShapeFill::none;
    StampKind stampKind = StampKind::check;
    ToolbarPanel openPanel = ToolbarPanel::none;
    std::uint32_t color = 0xFFFF1F1F;
    double strokeWidth = 4;

    AnnotationToolState chooseTool(std::optional<AnnotationTool> tool) const;
    AnnotationToolState choosePen(bool highlighter) const;
    AnnotationToolState chooseShape(ShapeKind kind, ShapeFill fill) const;
    AnnotationToolState chooseStamp(StampKind kind) const;
    AnnotationToolState chooseColor(std::uint32_t argb) const;
    // The draw panel stays open while the width is tried out.
    AnnotationToolState chooseStrokeWidth(double width) const;
    AnnotationToolState withPanel(ToolbarPanel panel) const;

    // Sizes of new text and stamps follow the line width.
    double textFontSize() const { return 2 * strokeWidth + 14; }
    double stampSize() const { return 4 * strokeWidth + 20; }

    friend bool operator==(const AnnotationToolState&, const AnnotationToolState&) = default;
};

}  // namespace pictavo
