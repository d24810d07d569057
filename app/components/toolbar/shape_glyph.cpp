/*
 * Draws a miniature shape by building a real annotation scaled to the wanted box and giving it to
 * the annotation painter, so the mark follows that painter's rendering. The static paint can draw
 * onto any painter, as the draw panel's buttons do, while the widget form centres the same mark in
 * itself and takes its options from setOptions.
 */
#include "app/components/toolbar/shape_glyph.h"

#include <cmath>

#include <QPainter>

#include "app/annotation/annotation_painter.h"

namespace pictavo {

namespace {
constexpr double kGlyphStrokeWidth = 1.8;
}  // namespace

ShapeGlyph::ShapeGlyph(const PictavoPalette& palette, Options options, QWidget* parent)
    : ThemedWidget(palette, parent), options_(std::move(options)) {
    setAttribute(Qt::WA_TranslucentBackground);
    // Mouse events pass through to the widget underneath, so a glyph laid over a button does not
    // swallow its clicks.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ShapeGlyph::setOptions(const Options& options) {
    if (options == options_) {
        return;
    }
    // Compared before options_ is overwritten; afterwards the old size would be gone and layouts
    // would not be told of the change.
    const bool resized = options.size != options_.size;
    options_ = options;
    if (resized) {
        updateGeometry();
    }
    update();
}

QSize ShapeGlyph::sizeHint() const {
    // Rounded up so that a fractional size still fits: 19.5 asks for 20 px.
    const int side = static_cast<int>(std::ceil(options_.size));
    return QSize(side, side);
}

ShapeAnnotation ShapeGlyph::glyphShape(ShapeKind kind, ShapeFill fill, const QColor& color,
                                       double size) {
    ShapeAnnotation shape;
    shape.color = color.rgba();
    shape.strokeWidth = kGlyphStrokeWidth;
    shape.kind = kind;
    shape.fill = fill;
    if (isLineKind(kind)) {
        // y grows downwards, so 0.88 is near the bottom: at size 20 the line runs from (2.4, 17.6)
        // to (17.6, 2.4). The stroke width stays the same at every size.
        shape.start = QPointF(0.12 * size, 0.88 * size);
        shape.end = QPointF(0.88 * size, 0.12 * size);
    } else {
        shape.start = QPointF(0.12 * size, 0.20 * size);
        shape.end = QPointF(0.88 * size, 0.80 * size);
    }
    return shape;
}

void ShapeGlyph::paint(QPainter& painter, QPointF topLeft, double size, ShapeKind kind,
                       ShapeFill fill, const QColor& color) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(topLeft);
    AnnotationPainter::paintAnnotation(painter, Annotation(glyphShape(kind, fill, color, size)));
    painter.restore();
}

void ShapeGlyph::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const double size = options_.size;
    const QPointF topLeft((width() - size) / 2, (height() - size) / 2);
    // The fallback colour is looked up at each paint instead of being stored in the options.
    paint(painter, topLeft, size, options_.kind, options_.fill,
          options_.color.value_or(pictavoPalette().textPrimary()));
}

}  // namespace pictavo
