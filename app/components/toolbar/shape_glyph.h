#pragma once

#include <optional>

#include <QColor>
#include <QWidget>

#include "app/annotation/annotation.h"
#include "app/components/base/themed.h"

namespace pictavo {

// One shape mark drawn small, as the toolbar shows a shape tool: stroke width 1.8, in the
// surrounding icon colour (`textPrimary` when none is given), in a size × size box. Box kinds span
// (0.12, 0.20)–(0.88, 0.80) of the box; line kinds run from the lower left to the upper right, so
// arrows point up and to the right.
class ShapeGlyph : public ThemedWidget {
    Q_OBJECT

public:
    struct Options {
        ShapeKind kind = ShapeKind::rectangle;
        ShapeFill fill = ShapeFill::none;
        std::optional<QColor> color;
        double size = 20;
        friend bool operator==(const Options&, const Options&) = default;
    };

    ShapeGlyph(const PictavoPalette& palette, Options options, QWidget* parent = nullptr);

    void setOptions(const Options& options);
    const Options& options() const { return options_; }

    QSize sizeHint() const override;

    // The mark the glyph paints for a box of `size` with its top-left corner at the origin.
    static ShapeAnnotation glyphShape(ShapeKind kind, ShapeFill fill, const QColor& color,
                                      double size);
    // Paints the glyph into the size × size box at `topLeft`.
    static void paint(QPainter& painter, QPointF topLeft, double size, ShapeKind kind,
                      ShapeFill fill, const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Options options_;
};

}  // namespace pictavo
