/*
 * Draws a bare label whose widget size is the measured text plus padding; the same palette colour
 * serves the text and the ink, and it is looked up at each use, so a theme change needs no stored
 * colour updated.
 */
#include "app/components/buttons/text_link_button.h"

#include <cmath>

#include <QPainter>

#include "app/theme/text_runs.h"

namespace pictavo {

TextLinkButton::TextLinkButton(const PictavoPalette& palette, Options options,
                               std::function<void()> onTap, QWidget* parent)
    : InkButton(palette, parent), options_(std::move(options)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setOnTap(std::move(onTap));
    setAccessibleName(options_.text);
}

TextStyle TextLinkButton::labelStyle() const {
    return TextStyle{.family = kBaseFamily,
                     .size = options_.size,
                     .weight = options_.weight,
                     .color = colorFor(pictavoPalette(), options_.color)};
}

// Text measuring 50.3 × 15 with the default padding gives 51 + 20 = 71 by 15 + 12 = 27.
QSize TextLinkButton::sizeHint() const {
    const TextLineMetrics line = measureTextLine({TextRun{options_.text, labelStyle()}});
    return QSize(static_cast<int>(std::ceil(line.width)) + 2 * options_.paddingH,
                 static_cast<int>(std::ceil(line.height)) + 2 * options_.paddingV);
}

// Covers the whole widget, so the padding reacts to presses as well as the text.
QPainterPath TextLinkButton::inkShape() const {
    QPainterPath path;
    const QRectF r = rect();
    path.addRoundedRect(r, r.height() / 2, r.height() / 2);
    return path;
}

QColor TextLinkButton::inkColor() const {
    return colorFor(pictavoPalette(), options_.color);
}

void TextLinkButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintInk(painter);
    const std::vector<TextRun> runs{TextRun{options_.text, labelStyle()}};
    const TextLineMetrics line = measureTextLine(runs);
    // Centred by the measured size, so the label stays in the middle when a layout makes the
    // widget larger than its hint.
    paintTextLine(painter, QPointF((width() - line.width) / 2, (height() - line.height) / 2), runs);
}

}  // namespace pictavo
