#pragma once

#include <QLineF>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <functional>
#include <optional>
#include <vector>

#include "app/annotation/annotation.h"

class QPainter;

namespace pictavo {

// The one painter of annotations. Later marks are painted over earlier ones.
class AnnotationPainter {
public:
    explicit AnnotationPainter(const AnnotationList& annotations) : annotations_(annotations) {}

    // Paints one mark with the painter's current transform; nothing else of the painter's state
    // is left changed.
    static void paintAnnotation(QPainter& painter, const Annotation& annotation);
    // The size of a text mark as laid out for painting (also what the hit test uses).
    static QSizeF textSize(const TextAnnotation& text);

    void paint(QPainter& painter, QSizeF /*size*/) const { paintShapesOnly(painter); }
    void paintShapesOnly(QPainter& painter) const;

private:
    const AnnotationList& annotations_;
};

// Where an arrow's parts go: the shaft (a line of the arrow's width with round caps) and one or two
// filled heads, each a triangle whose first corner is its tip. Nothing for an arrow of length 0.
struct ArrowGeometry {
    QLineF shaft;
    double headLength = 0;
    std::vector<QPolygonF> heads;
};
std::optional<ArrowGeometry> arrowGeometry(QPointF start, QPointF end, double width, bool twoHeads);

// The icon-font character drawn for each stamp kind.
char16_t stampGlyph(StampKind kind);

// Paints marks kept in screen coordinates inside a layer whose origin is `offset` on the screen:
// the list, then the live mark.
void paintShiftedAnnotations(QPainter& painter, const AnnotationList& annotations,
                             const Annotation* live, QPointF offset);

// The recording region's dashed frame around `rect`: 2 px, 8 px dashes and 6 px gaps measured
// along the contour from the top-left corner clockwise; amber when paused, teal otherwise.
void paintDashedOutline(QPainter& painter, const QRectF& rect, bool paused);

// Whether `point` touches the mark, 6 px beyond half its line width (boxes half-open).
bool annotationHitTest(const Annotation& annotation, QPointF point);
double distanceToSegment(QPointF p, QPointF a, QPointF b);

// A new mark with every point passed through `map` and every size multiplied by `sizeFactor`.
Annotation remapAnnotation(const Annotation& annotation, const std::function<QPointF(QPointF)>& map,
                           double sizeFactor);

}  // namespace pictavo
