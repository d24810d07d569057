/*
 * Draws a single line of text and shortens it to the width the widget has at that moment. The full
 * text is what is stored and measured for the layout; the shortened form is worked out again at
 * each paint, so a resize leaves nothing stale.
 */
#include "app/components/recording/elided_label.h"

#include <cmath>

#include <QFontMetricsF>
#include <QPainter>

namespace pictavo {

ElidedLabel::ElidedLabel(const PictavoPalette& palette, PaletteRole role, TextStyle style,
                         QWidget* parent)
    : ThemedWidget(palette, parent), role_(role), style_(std::move(style)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void ElidedLabel::setText(const QString& text) {
    if (text == text_) {
        return;
    }
    text_ = text;
    setToolTip(text_);
    updateGeometry();
    update();
}

QString ElidedLabel::shownText() const {
    return QFontMetricsF(style_.font()).elidedText(text_, Qt::ElideRight, width());
}

QSize ElidedLabel::sizeHint() const {
    const QFontMetricsF metrics(style_.font());
    // Rounded up because a cut fraction would trigger the ellipsis: an advance of 120.3 has to ask
    // for 121, as 120 would be too narrow.
    return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(text_))),
                 static_cast<int>(std::ceil(metrics.height())));
}

QSize ElidedLabel::minimumSizeHint() const {
    // A zero minimum width lets a layout squeeze the label below its full text.
    return QSize(0, sizeHint().height());
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(style_.font());
    painter.setPen(colorFor(pictavoPalette(), role_));
    painter.drawText(QRectF(rect()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                     shownText());
}

}  // namespace pictavo
