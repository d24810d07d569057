#include "app/components/glass/hairline_divider.h"

#include <QPainter>

namespace pictavo {

HairlineDivider::HairlineDivider(const PictavoPalette& palette, QWidget* parent)
    : QWidget(parent), palette_(palette) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedHeight(1);
}

void HairlineDivider::setPictavoPalette(const PictavoPalette& palette) {
    palette_ = palette;
    update();
}

void HairlineDivider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette_.hairline());
}

}  // namespace pictavo
