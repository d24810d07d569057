/*
 * A button with one icon centred in a circle, which may be filled or outlined. Painting goes from
 * fill to ink to outline to icon, so the ink never covers the outline or the icon. The circle is
 * computed in one place and serves the ink shape and all painted layers.
 */
#include "app/components/buttons/icon_button.h"

#include <QPainter>

#include "app/theme/icons.h"

namespace pictavo {

IconButton::IconButton(const PictavoPalette& palette, Options options, std::function<void()> onTap,
                       QWidget* parent)
    : InkButton(palette, parent), options_(std::move(options)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setOnTap(std::move(onTap));
    setToolTip(options_.tooltip);
    setAccessibleName(options_.tooltip);
    setFixedSize(sizeHint());
}

// Replaces the options as a whole, so a field left out falls back to its default. The size is
// fixed again because the diameter may differ; the tap callback stays as it was.
void IconButton::setOptions(Options options) {
    options_ = std::move(options);
    setToolTip(options_.tooltip);
    setAccessibleName(options_.tooltip);
    setFixedSize(sizeHint());
    update();
}

// Centred in the widget, which may be larger: a 36 px circle in a 48 px widget starts at 6.
QRectF IconButton::circle() const {
    const double d = options_.diameter;
    return QRectF((width() - d) / 2.0, (height() - d) / 2.0, d, d);
}

QPainterPath IconButton::inkShape() const {
    QPainterPath path;
    path.addEllipse(circle());
    return path;
}

QColor IconButton::inkColor() const {
    // An explicit, valid colour wins over the palette role; a default-constructed QColor is
    // invalid and so selects the role.
    return options_.iconColor.isValid() ? options_.iconColor
                                        : colorFor(pictavoPalette(), options_.color);
}

void IconButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF c = circle();
    // An outlined circle without a fill of its own gets the palette's subtle fill.
    if (options_.fill.isValid() || options_.look == Look::outlinedCircle) {
        painter.setBrush(options_.fill.isValid() ? options_.fill : pictavoPalette().subtleFill());
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(c);
    }
    paintInk(painter);
    if (options_.look == Look::outlinedCircle) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(pictavoPalette().outline(), 1));
        // A 1 px pen straddles its path, so the half-pixel inset keeps the whole stroke inside the
        // circle.
        painter.drawEllipse(c.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    // A local copy, so disabling dims the icon alone: an alpha of 0.5 becomes 0.19, while fill and
    // outline keep theirs.
    QColor color = inkColor();
    if (!isEnabled()) {
        // The toolkit's disabled icon: the same colour at 38 %.
        color.setAlphaF(color.alphaF() * 0.38);
    }
    paintIcon(painter, c, options_.icon, options_.iconSize, color);
}

}  // namespace pictavo
