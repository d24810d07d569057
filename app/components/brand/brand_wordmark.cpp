/*
 * Paints the name as two adjoining text runs that differ only in colour. Measuring and painting
 * build the runs through the same function, so the widget's fixed size fits the text, and a
 * palette change needs only a repaint.
 */
#include "app/components/brand/brand_wordmark.h"

#include <cmath>

#include <QPainter>

namespace pictavo {

BrandWordmark::BrandWordmark(const PictavoPalette& palette, double size, QWidget* parent)
    : ThemedWidget(palette, parent), size_(size) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(QStringLiteral("Pictavo"));
    // Needs size_ and the palette, which the initializer list has already set.
    setFixedSize(sizeHint());
}

std::vector<TextRun> BrandWordmark::runs(const PictavoPalette& palette, double size) {
    TextStyle base;
    base.family = kDisplayFamily;
    base.size = size;
    base.weight = 800;
    // In proportion to the text size: 15 gives a spacing of 1.2.
    base.letterSpacing = 0.08 * size;
    return {TextRun{QStringLiteral("PICT"), base.withColor(palette.headlineInk())},
            TextRun{QStringLiteral("AVO"), base.withColor(palette.accent())}};
}

QSize BrandWordmark::sizeHint() const {
    const TextLineMetrics line = measureTextLine(runs(pictavoPalette(), size_));
    return QSize(static_cast<int>(std::ceil(line.width)), static_cast<int>(std::ceil(line.height)));
}

void BrandWordmark::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintTextLine(painter, QPointF(0, 0), runs(pictavoPalette(), size_));
}

}  // namespace pictavo
