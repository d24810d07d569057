/*
 * Shows an on/off state as an icon and a text that both follow from one stored flag. A click only
 * passes the opposite of that flag to the owner; setValue is what changes it, and it does not call
 * back, so an owner may call it from the callback without a loop.
 */
#include "app/components/recording/quick_toggle.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "app/theme/icons.h"
#include "app/theme/text_runs.h"

namespace pictavo {

QuickToggle::QuickToggle(const PictavoPalette& palette, Options options, bool value,
                         std::function<void(bool)> onChanged, QWidget* parent)
    : InkButton(palette, parent),
      options_(std::move(options)),
      value_(value),
      onChanged_(std::move(onChanged)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(text());
    // The flag is read at the time of the click, so the reported value is the opposite of what is
    // shown then. An empty callback is skipped, as calling it would throw.
    setOnTap([this] {
        if (onChanged_) {
            onChanged_(!value_);
        }
    });
}

void QuickToggle::setValue(bool value) {
    if (value == value_) {
        return;
    }
    value_ = value;
    // The accessible name contains the state and has to be renewed with it. The size hint changes
    // too, because ": on" and ": off" differ in width.
    setAccessibleName(text());
    updateGeometry();
    update();
}

QString QuickToggle::text() const {
    return options_.caption + (value_ ? QStringLiteral(": on") : QStringLiteral(": off"));
}

TextStyle QuickToggle::labelStyle() const {
    const PictavoPalette& palette = pictavoPalette();
    return TextStyle{.family = kBaseFamily,
                     .size = kLabelSize,
                     .weight = 600,
                     .color = value_ ? palette.textPrimary() : palette.textMuted()};
}

QSize QuickToggle::sizeHint() const {
    const TextLineMetrics label = measureTextLine({TextRun{text(), labelStyle()}});
    // The fixed parts add up to 12 + 18 + 8 + 12 = 50, so a label 100.2 wide gives 150.2, rounded
    // up to 151. For the height the taller of label and icon counts: a label 16 high gives 8 + 18
    // + 8 = 34.
    const double width = kMargins.left() + kIconSize + kIconGap + label.width + kMargins.right();
    const double height = kMargins.top() + std::max(label.height, kIconSize) + kMargins.bottom();
    return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
}

QPainterPath QuickToggle::inkShape() const {
    // The theme's text buttons are stadiums.
    const double radius = height() / 2.0;
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), radius, radius);
    return path;
}

QColor QuickToggle::inkColor() const {
    return pictavoPalette().accent();
}

void QuickToggle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // The ink goes first so that it lies under the icon and the text.
    paintInk(painter);
    const PictavoPalette& palette = pictavoPalette();
    const double cy = height() / 2.0;
    const QRectF icon(kMargins.left(), cy - kIconSize / 2, kIconSize, kIconSize);
    paintIcon(painter, icon, shownIcon(), kIconSize,
              value_ ? palette.accent() : palette.textMuted());
    const std::vector<TextRun> runs{TextRun{text(), labelStyle()}};
    const TextLineMetrics label = measureTextLine(runs);
    // The right edge of a QRectF is left plus width, here 12 + 18 = 30, so the text starts at 38,
    // matching the sum in sizeHint.
    paintTextLine(painter, QPointF(icon.right() + kIconGap, cy - label.height / 2), runs);
}

}  // namespace pictavo
