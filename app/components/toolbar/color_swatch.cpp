/*
 * Draws a round colour disc that can be tapped and marks the current one with a heavier ring. The
 * constructor fixes the size and passes the tap callback to the ink base; setCurrent changes a
 * flag and requests a repaint, and paintEvent chooses ring colour and width from that flag. The
 * disc painter is static and takes all its input as arguments, so it works without a swatch.
 */
#include "app/components/toolbar/color_swatch.h"

#include <QPainter>

namespace pictavo {

ColorSwatch::ColorSwatch(const PictavoPalette& palette, std::uint32_t color,
                         std::function<void()> onTap, QWidget* parent)
    : InkButton(palette, parent), color_(color) {
    setAttribute(Qt::WA_TranslucentBackground);
    setKeyboardFocusable(false);
    setOnTap(std::move(onTap));
    setFixedSize(kDiameter, kDiameter);
    // HexRgb leaves the alpha out, so 0x80FF0000 is named #FF0000 although it is painted half
    // transparent.
    setAccessibleName(QColor::fromRgba(color).name(QColor::HexRgb).toUpper());
}

void ColorSwatch::setCurrent(bool current) {
    if (current != current_) {
        current_ = current;
        update();
    }
}

QColor ColorSwatch::ringColor(const PictavoPalette& palette) {
    return palette.isLight() ? palette.textPrimary() : QColor(Qt::white);
}

void ColorSwatch::paintRingedDisc(QPainter& painter, const QRectF& box, const QBrush& fill,
                                  const QColor& ring, double ringWidth) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(box);
    if (ringWidth > 0) {
        // The ring lies inside the disc's edge, as a border does.
        const double half = ringWidth / 2;
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(ring, ringWidth));
        // A stroke straddles its path, so the path moves in by half the width: a 2.5 ring on a
        // 26-px box runs from 1.25 to 24.75, and its outer edge meets the disc's.
        painter.drawEllipse(box.adjusted(half, half, -half, -half));
    }
    painter.restore();
}

QPainterPath ColorSwatch::inkShape() const {
    QPainterPath path;
    path.addEllipse(QRectF(rect()));
    return path;
}

QColor ColorSwatch::inkColor() const {
    return pictavoPalette().textPrimary();
}

void ColorSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF box(rect());
    if (current_) {
        paintRingedDisc(painter, box, QColor::fromRgba(color_), ringColor(pictavoPalette()),
                        kCurrentRing);
    } else {
        paintRingedDisc(painter, box, QColor::fromRgba(color_), pictavoPalette().outline(), 1);
    }
    paintInk(painter);
}

}  // namespace pictavo
