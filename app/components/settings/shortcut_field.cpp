/*
 * Draws a label centred in a rounded box that takes its taps and ink from InkButton. The size hint
 * and the painting share textStyle, so the measured text matches the drawn text. Label and
 * placeholder flag are set in the constructor and have no setter, so showing another shortcut
 * takes a new field.
 */
#include "app/components/settings/shortcut_field.h"

#include <algorithm>
#include <cmath>

#include <QPainter>
#include <QPainterPath>

#include "app/theme/text_runs.h"

namespace pictavo {
namespace {

constexpr int kPaddingH = 14;
constexpr int kPaddingV = 7;
constexpr double kRadius = 10;

}  // namespace

ShortcutField::ShortcutField(const PictavoPalette& palette, QString label, bool isPlaceholder,
                             std::function<void()> onTap, QWidget* parent)
    : InkButton(palette, parent), label_(std::move(label)), isPlaceholder_(isPlaceholder) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(label_);
    setOnTap(std::move(onTap));
}

TextStyle ShortcutField::textStyle() const {
    return TextStyle{
        .family = kDisplayFamily,
        .size = 13,
        .weight = isPlaceholder_ ? 500 : 600,
        .letterSpacing = 0.3,
        .color = isPlaceholder_ ? pictavoPalette().textMuted() : pictavoPalette().accent(),
        .height = 0};
}

QSize ShortcutField::sizeHint() const {
    const TextLineMetrics line = measureTextLine({TextRun{label_, textStyle()}});
    const int width = static_cast<int>(std::ceil(line.width)) + 2 * kPaddingH;
    const int height = static_cast<int>(std::ceil(line.height)) + 2 * kPaddingV;
    // A 60.4 px label needs 61 + 28 = 89 px and gets the minimum of 132; a 120 px label gets 148.
    return QSize(std::max(kMinWidth, width), height);
}

QPainterPath ShortcutField::inkShape() const {
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    return path;
}

QColor ShortcutField::inkColor() const {
    return pictavoPalette().accent();
}

void ShortcutField::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath box;
    // Inset by half the pen width, so the 1 px outline covers whole pixels along the straight
    // edges and is not cut off at the widget's border.
    box.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    painter.fillPath(box, pictavoPalette().subtleFill());
    // Drawn between fill and outline: the ink tints the box, while the outline and the label stay
    // on top of it.
    paintInk(painter);
    painter.setPen(QPen(pictavoPalette().outline(), 1));
    painter.drawPath(box);
    const std::vector<TextRun> runs{TextRun{label_, textStyle()}};
    const TextLineMetrics line = measureTextLine(runs);
    paintTextLine(painter, QPointF((width() - line.width) / 2, (height() - line.height) / 2), runs);
}

}  // namespace pictavo
