/*
 * Paints a dot and one line of text side by side, both in a single palette role that is looked up
 * afresh on each use. The size hint and the painting measure the same text run, so a widget given
 * its hinted size has room for what it draws.
 */
#include "app/components/base/dot_label.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "app/theme/text_runs.h"

namespace pictavo {

DotLabel::DotLabel(const PictavoPalette& palette, QString text, PaletteRole color, QWidget* parent)
    : ThemedWidget(palette, parent), text_(std::move(text)), color_(color) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(text_);
}

TextStyle DotLabel::textStyle() const {
    return eyebrow(pictavoPalette()).withColor(color());
}

QSize DotLabel::sizeHint() const {
    const TextLineMetrics line = measureTextLine({TextRun{text_, textStyle()}});
    return QSize(static_cast<int>(std::ceil(kDotSize + kGap + line.width)),
                 static_cast<int>(std::ceil(std::max(kDotSize, line.height))));
}

void DotLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const std::vector<TextRun> runs{TextRun{text_, textStyle()}};
    const TextLineMetrics line = measureTextLine(runs);
    // Dot and text are both centred on this height, so spare height is split evenly above and
    // below.
    const double cy = height() / 2.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(color());
    painter.drawEllipse(QRectF(0, cy - kDotSize / 2, kDotSize, kDotSize));
    paintTextLine(painter, QPointF(kDotSize + kGap, cy - line.height / 2), runs);
}

}  // namespace pictavo
