/*
 * Draws a switch that reports a tap but does not flip itself. The callback gets the opposite of
 * the shown value, and the look changes when the owner answers with setValue. The colours come
 * from a temporary AppTheme that is given the current palette for each use.
 */
#include "app/components/settings/toggle_switch.h"

#include <QPainter>
#include <QPainterPath>

#include "app/theme/app_theme.h"

namespace pictavo {

ToggleSwitch::ToggleSwitch(const PictavoPalette& palette, bool value,
                           std::function<void(bool)> onChanged, QWidget* parent)
    : InkButton(palette, parent), value_(value) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(sizeHint());
    setOnChanged(std::move(onChanged));
}

void ToggleSwitch::setValue(bool value) {
    if (value_ != value) {
        value_ = value;
        update();
    }
}

void ToggleSwitch::setOnChanged(std::function<void(bool)> onChanged) {
    onChanged_ = std::move(onChanged);
    // An empty callback is passed on as an empty tap handler, not as a lambda that would call it.
    setOnTap(onChanged_ ? std::function<void()>([this] {
        // The copy keeps the function alive if the callback replaces `onChanged_` during the call.
        const std::function<void(bool)> changed = onChanged_;
        changed(!value_);
    })
                        : nullptr);
}

QRectF ToggleSwitch::track() const {
    return QRectF(0, 0, 52, 32).translated((width() - 52) / 2.0, (height() - 32) / 2.0);
}

QPainterPath ToggleSwitch::inkShape() const {
    QPainterPath path;
    const QRectF t = track();
    path.addRoundedRect(t, t.height() / 2, t.height() / 2);
    return path;
}

QColor ToggleSwitch::inkColor() const {
    AppTheme theme;
    theme.palette = pictavoPalette();
    return theme.switchThumb(value_);
}

void ToggleSwitch::paintEvent(QPaintEvent*) {
    AppTheme theme;
    theme.palette = pictavoPalette();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF t = track();
    QPainterPath shape;
    // Inset by half of the 2 px pen, so the outline's outer edge meets the track's edge.
    shape.addRoundedRect(t.adjusted(1, 1, -1, -1), t.height() / 2 - 1, t.height() / 2 - 1);
    painter.fillPath(shape, theme.switchTrack(value_));
    const QColor outline = theme.switchTrackOutline(value_);
    if (outline.alpha() > 0) {
        painter.setPen(QPen(outline, 2));
        painter.drawPath(shape);
    }
    paintInk(painter);
    const double diameter = value_ ? 24 : 16;
    // The thumb sits at the centre of the track's end circle, 16 px from the end: x is 16 when off
    // and 52 - 16 = 36 when on.
    const double centreX = value_ ? t.right() - 16 : t.left() + 16;
    painter.setPen(Qt::NoPen);
    painter.setBrush(theme.switchThumb(value_));
    painter.drawEllipse(QPointF(centreX, t.center().y()), diameter / 2, diameter / 2);
}

}  // namespace pictavo
