/*
 * Paints a pill with a centred label and an optional leading icon. Size hint and painting measure
 * the same label in the same style and add the same icon part, so the content fits the hinted
 * size. Colours are worked out on each call from the options, then the theme, so a new palette
 * shows at the next repaint.
 */
#include "app/components/buttons/filled_button.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "app/theme/icons.h"
#include "app/theme/text_runs.h"

namespace pictavo {

FilledButton::FilledButton(const PictavoPalette& palette, Options options,
                           std::function<void()> onTap, QWidget* parent)
    : InkButton(palette, parent), options_(std::move(options)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setOnTap(std::move(onTap));
    setAccessibleName(options_.labelText);
    // Only a starting size, not a fixed one: a layout may stretch the button, and the painting
    // allows for that.
    resize(sizeHint());
}

QColor FilledButton::background() const {
    return options_.background ? QColor::fromRgba(*options_.background)
                               : PictavoPalette::brandPrimary();
}

// Independent of the background: a button that sets only its own background still gets the theme's
// foreground here.
QColor FilledButton::foreground() const {
    if (options_.foreground) {
        return QColor::fromRgba(*options_.foreground);
    }
    return pictavoPalette().isLight() ? QColor(Qt::white) : PictavoPalette::brandInk();
}

TextStyle FilledButton::labelStyle() const {
    return TextStyle{
        .family = kBaseFamily, .size = options_.labelSize, .weight = 600, .color = foreground()};
}

QSize FilledButton::sizeHint() const {
    const TextLineMetrics label = measureTextLine({TextRun{options_.labelText, labelStyle()}});
    double width = label.width;
    double height = label.height;
    // With the default options, a label of 60.3 × 17 becomes 86.3 × 18 with the icon, rounds up to
    // 87 × 18, and the padding makes it 135 × 38.
    if (hasIcon()) {
        width += options_.iconSize + kIconGap;
        height = std::max(height, options_.iconSize);
    }
    const QSize content(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
    return content.grownBy(options_.padding);
}

QPainterPath FilledButton::inkShape() const {
    QPainterPath path;
    const QRectF r(rect());
    // Half the shorter side gives fully round ends: 19 for a button of 135 × 38.
    const double radius = std::min(r.width(), r.height()) / 2;
    path.addRoundedRect(r, radius, radius);
    return path;
}

QColor FilledButton::inkColor() const {
    return foreground();
}

void FilledButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillPath(inkShape(), background());
    paintInk(painter);

    // The content is centred in what the padding leaves, so a wider button stays balanced.
    const QRectF inner = QRectF(rect()).marginsRemoved(QMarginsF(options_.padding));
    const std::vector<TextRun> runs{TextRun{options_.labelText, labelStyle()}};
    const TextLineMetrics label = measureTextLine(runs);
    const double iconPart = hasIcon() ? options_.iconSize + kIconGap : 0;
    // Icon, gap and label are centred as one group. In a button 200 px wide with 24 px side
    // padding the centre is 100, so content of 86.3 starts at 56.85 and the label follows 26
    // further on, at 82.85.
    double x = inner.center().x() - (label.width + iconPart) / 2;
    const double cy = inner.center().y();
    const QRectF iconBox(x, cy - options_.iconSize / 2, options_.iconSize, options_.iconSize);
    // A glyph takes precedence over a font icon when both are set. Saving the painter keeps any
    // pen, brush or transform the callback changes from reaching the label.
    if (options_.glyph) {
        painter.save();
        options_.glyph(painter, iconBox, foreground());
        painter.restore();
    } else if (options_.icon) {
        paintIcon(painter, iconBox, *options_.icon, options_.iconSize, foreground());
    }
    x += iconPart;
    paintTextLine(painter, QPointF(x, cy - label.height / 2), runs);
}

}  // namespace pictavo
