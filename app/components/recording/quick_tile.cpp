/*
 * Paints a fixed-size button holding an icon, a caption and an optional second line, stacked and
 * centred as one block. The block's height is measured at each paint, so adding or dropping the
 * second line moves the whole block. Taps are handled by the base button through the callback
 * given at construction.
 */
#include "app/components/recording/quick_tile.h"

#include <QPainter>

#include "app/theme/icons.h"
#include "app/theme/text_runs.h"

namespace pictavo {

QuickTile::QuickTile(const PictavoPalette& palette, Options options, std::function<void()> onTap,
                     QWidget* parent)
    : InkButton(palette, parent), options_(std::move(options)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(kWidth, kHeight);
    setAccessibleName(options_.caption);
    setOnTap(std::move(onTap));
}

// Passing no value removes the line. The tile's size is fixed, so a repaint is enough and the
// layout need not be told.
void QuickTile::setSubtitle(std::optional<QString> subtitle) {
    if (subtitle == options_.subtitle) {
        return;
    }
    options_.subtitle = std::move(subtitle);
    update();
}

QColor QuickTile::iconColor() const {
    return options_.iconColor.value_or(pictavoPalette().accent());
}

TextStyle QuickTile::captionStyle() const {
    return TextStyle{
        .family = kBaseFamily, .size = 13, .weight = 600, .color = pictavoPalette().textPrimary()};
}

TextStyle QuickTile::subtitleStyle() const {
    return TextStyle{.family = kBaseFamily, .size = 10.5, .color = pictavoPalette().textMuted()};
}

QPainterPath QuickTile::inkShape() const {
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    return path;
}

QColor QuickTile::inkColor() const {
    return pictavoPalette().textPrimary();
}

void QuickTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const PictavoPalette& palette = pictavoPalette();
    // The order matters: fill, then the ink over it, then the border, and the icon and texts on
    // top so that none of the earlier layers covers them.
    painter.fillPath(inkShape(), palette.subtleFill());
    paintInk(painter);
    painter.setPen(QPen(palette.outline(), 1));
    painter.setBrush(Qt::NoBrush);
    // The path is inset by half the pen's width, and the radius shrinks by the same 0.5 to keep
    // the corners parallel to the filled shape.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kRadius - 0.5,
                            kRadius - 0.5);

    // The icon, the caption and the small print as one column centred in the box.
    const std::vector<TextRun> caption{TextRun{options_.caption, captionStyle()}};
    const TextLineMetrics captionSize = measureTextLine(caption);
    std::vector<TextRun> subtitle;
    TextLineMetrics subtitleSize;
    if (options_.subtitle) {
        subtitle.push_back(TextRun{*options_.subtitle, subtitleStyle()});
        subtitleSize = measureTextLine(subtitle);
    }
    // With a caption 16 high and no subtitle the column is 34 + 10 + 16 = 60, so it starts at (124
    // - 60) / 2 = 32. A subtitle 13 high adds 3 + 13, making 76 and a start at 24.
    const double columnHeight = kIconSize + kCaptionGap + captionSize.height +
                                (options_.subtitle ? kSubtitleGap + subtitleSize.height : 0.0);
    const double cx = width() / 2.0;
    double y = (height() - columnHeight) / 2;
    const QRectF iconBox(cx - kIconSize / 2, y, kIconSize, kIconSize);
    // A glyph painter takes precedence; the icon code is used only when none was given.
    if (options_.glyph) {
        options_.glyph(painter, iconBox, iconColor());
    } else {
        paintIcon(painter, iconBox, options_.icon, kIconSize, iconColor());
    }
    y += kIconSize + kCaptionGap;
    paintTextLine(painter, QPointF(cx - captionSize.width / 2, y), caption);
    if (options_.subtitle) {
        y += captionSize.height + kSubtitleGap;
        paintTextLine(painter, QPointF(cx - subtitleSize.width / 2, y), subtitle);
    }
}

}  // namespace pictavo
