/*
 * Paints a line one pixel high in the palette's hairline colour; the fixed height leaves only the
 * width to the layout.
 */
#include "app/components/glass/hairline_divider.h"

#include <QPainter>

namespace pictavo {

HairlineDivider::HairlineDivider(const PictavoPalette& palette, QWidget* parent)
    : ThemedWidget(palette, parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedHeight(1);
}

void HairlineDivider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), pictavoPalette().hairline());
}

}  // namespace pictavo
