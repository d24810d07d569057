#include "app/annotation/annotation_bounds.h"

#include <algorithm>

#include "app/annotation/annotation_painter.h"

namespace pictavo {

namespace {

QRectF around(const QRectF& box, double margin) {
    return box.adjusted(-margin, -margin, margin, margin);
}

QRectF spanning(QPointF a, QPointF b) {
    return QRectF(a, b).normalized();
}

struct Bounds {
    QRectF operator()(const ShapeAnnotation& s) const {
        // Arrow heads reach sideways up to their length (3 w + 10).
        return around(spanning(s.start, s.end), 3 * s.strokeWidth + 12);
    }
    QRectF operator()(const FreehandAnnotation& f) const {
        if (f.points.empty()) {
            return {};
        }
        // Min and max by hand: QRectF::united ignores the empty rectangle of a single point.
        double left = f.points.front().x(), right = left;
        double top = f.points.front().y(), bottom = top;
        for (const QPointF& p : f.points) {
            left = std::min(left, p.x());
            right = std::max(right, p.x());
            top = std::min(top, p.y());
            bottom = std::max(bottom, p.y());
        }
        const QRectF box(QPointF(left, top), QPointF(right, bottom));
        const double width = f.highlighter ? 4 * f.strokeWidth : f.strokeWidth;
        return around(box, width / 2 + 2);
    }
    QRectF operator()(const TextAnnotation& t) const {
        return around(QRectF(t.position, AnnotationPainter::textSize(t)), 4);
    }
    QRectF operator()(const StampAnnotation& s) const {
        // The glyph's box is wider than its font size, and its shadow reaches further.
        const double half = s.size;
        return QRectF(s.center.x() - half, s.center.y() - half, 2 * half, 2 * half);
    }
};

}  // namespace

QRectF annotationBounds(const Annotation& annotation) {
    return std::visit(Bounds{}, annotation);
}

}  // namespace pictavo
