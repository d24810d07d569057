/*
 * Shows a short text centred in a rounded, outlined box that is sized from the text itself.
 * Measuring and painting build the same run from the text and its style, so the box and its
 * contents agree.
 */
#include "app/components/recording/hotkey_chip.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPainterPath>

#include "app/theme/text_runs.h"

namespace pictavo {
namespace {

constexpr double kPaddingH = 12;
constexpr double kPaddingV = 6;

}  // namespace

HotKeyChip::HotKeyChip(const PictavoPalette& palette, QWidget* parent)
    : ThemedWidget(palette, parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void HotKeyChip::setText(const QString& text, bool isSet) {
    // Both values are compared, since the same text with the other flag still needs a repaint in
    // its other colour.
    if (text == text_ && isSet == isSet_) {
        return;
    }
    text_ = text;
    isSet_ = isSet;
    setAccessibleName(text_);
    updateGeometry();
    update();
}

TextStyle HotKeyChip::textStyle() const {
    return TextStyle{.family = kDisplayFamily,
                     .size = 12.5,
                     .weight = 600,
                     .color = isSet_ ? pictavoPalette().accent() : pictavoPalette().textMuted()};
}

QSize HotKeyChip::sizeHint() const {
    const TextLineMetrics line = measureTextLine({TextRun{text_, textStyle()}});
    return QSize(static_cast<int>(std::ceil(2 * kPaddingH + line.width)),
                 static_cast<int>(std::ceil(2 * kPaddingV + line.height)));
}

void HotKeyChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A 1-px pen is centred on its path, so the half-pixel inset puts the border on whole pixels
    // and inside the widget: a 60 px wide chip is outlined from 0.5 to 59.5.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = box.height() / 2;
    painter.setPen(QPen(pictavoPalette().outline(), 1));
    painter.setBrush(pictavoPalette().subtleFill());
    painter.drawRoundedRect(box, radius, radius);
    const std::vector<TextRun> runs{TextRun{text_, textStyle()}};
    const TextLineMetrics line = measureTextLine(runs);
    paintTextLine(painter, QPointF((width() - line.width) / 2, (height() - line.height) / 2), runs);
}

}  // namespace pictavo
