#pragma once

#include <QPointF>
#include <QString>
#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

namespace pictavo {

// The active tool of the annotation toolbar; an absent tool (std::nullopt) is the move tool.
enum class AnnotationTool { pen, highlighter, shape, text, stamp, eraser };
// line, arrow and doubleArrow are the line kinds; the other three are the box kinds.
enum class ShapeKind { line, arrow, doubleArrow, rectangle, ellipse, diamond };
// solid fills with the colour, tint with the colour at alpha 0.28.
enum class ShapeFill { none, solid, tint };
enum class StampKind { check, arrow, cross, heart, star, question };
enum class ToolbarPanel { none, draw, stamp, color };

inline bool isLineKind(ShapeKind kind) {
    return kind == ShapeKind::line || kind == ShapeKind::arrow || kind == ShapeKind::doubleArrow;
}

// The four kinds of marks. Colours are 0xAARRGGBB; coordinates and sizes are logical pixels of
// the canvas the mark is painted on. Text and stamps have stroke width 0.

struct ShapeAnnotation {
    std::uint32_t color = 0xFFFF1F1F;
    double strokeWidth = 4;
    ShapeKind kind = ShapeKind::rectangle;
    ShapeFill fill = ShapeFill::none;
    QPointF start;  // where the drag began (an arrow's tail)
    QPointF end;    // where it ended (an arrow's head)
    friend bool operator==(const ShapeAnnotation&, const ShapeAnnotation&) = default;
};

struct FreehandAnnotation {
    std::uint32_t color = 0xFFFF1F1F;
    double strokeWidth = 4;
    std::vector<QPointF> points;  // the pointer's path, in order
    bool highlighter = false;
    friend bool operator==(const FreehandAnnotation&, const FreehandAnnotation&) = default;
};

struct TextAnnotation {
    std::uint32_t color = 0xFFFF1F1F;
    double strokeWidth = 0;
    QPointF position;  // top-left corner of the text
    QString text;      // may hold line breaks
    double fontSize = 22;
    friend bool operator==(const TextAnnotation&, const TextAnnotation&) = default;
};

struct StampAnnotation {
    std::uint32_t color = 0xFFFF1F1F;
    double strokeWidth = 0;
    StampKind kind = StampKind::check;
    QPointF center;  // the glyph is centred here
    double size = 36;
    friend bool operator==(const StampAnnotation&, const StampAnnotation&) = default;
};

// One mark: plain data. Only the mark being drawn is ever changed; once committed to a list it is
// held through a shared pointer to const, so history snapshots share marks instead of copying.
using Annotation =
    std::variant<ShapeAnnotation, FreehandAnnotation, TextAnnotation, StampAnnotation>;
using AnnotationRef = std::shared_ptr<const Annotation>;
using AnnotationList = std::vector<AnnotationRef>;

inline AnnotationRef commitAnnotation(Annotation annotation) {
    return std::make_shared<const Annotation>(std::move(annotation));
}

inline std::uint32_t annotationColor(const Annotation& a) {
    return std::visit([](const auto& k) { return k.color; }, a);
}
inline double annotationStrokeWidth(const Annotation& a) {
    return std::visit([](const auto& k) { return k.strokeWidth; }, a);
}

}  // namespace pictavo
