/*
 * Paints a dot and one line of text straight from two stored values, with no child widgets. show()
 * stores the values and schedules a repaint, and paintEvent() works out the whole layout again
 * from the current size and palette. Text that contains digits and fits is drawn one character at
 * a time in cells; other text goes out in a single call, shortened if it is too wide.
 */
#include "app/recording/recording_status.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

#include "app/theme/text_styles.h"

namespace pictavo {

namespace {

constexpr double kDot = 10;
constexpr double kGap = 10;

TextStyle statusStyle(const PictavoPalette& palette) {
    return TextStyle{
        .family = kDisplayFamily, .size = 15, .weight = 600, .color = palette.textPrimary()};
}

}  // namespace

RecordingStatus::RecordingStatus(const PictavoPalette& palette, QWidget* parent)
    : ThemedWidget(palette, parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void RecordingStatus::show(QColor dot, const QString& text) {
    // A call that changes neither value costs no repaint.
    if (dot == dot_ && text == text_) {
        return;
    }
    dot_ = dot;
    text_ = text;
    update();
}

QColor RecordingStatus::dotColor() const {
    return dot_.isValid() ? dot_ : pictavoPalette().textMuted();
}

void RecordingStatus::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(dotColor());
    painter.drawEllipse(QRectF(0, (height() - kDot) / 2, kDot, kDot));

    const TextStyle style = statusStyle(pictavoPalette());
    const QFont font = style.font();
    painter.setFont(font);
    painter.setPen(style.color);
    const QRectF box(kDot + kGap, 0, width() - kDot - kGap, height());
    const QFontMetricsF metrics(font);
    const bool hasDigits =
        std::any_of(text_.begin(), text_.end(), [](QChar c) { return c.isDigit(); });
    if (!hasDigits || metrics.horizontalAdvance(text_) > box.width()) {
        // Below a width of 20, the dot plus the gap, the box has a negative width, so the elision
        // is given 0 instead.
        painter.drawText(box, Qt::AlignVCenter | Qt::AlignLeft,
                         metrics.elidedText(text_, Qt::ElideRight, std::max(0.0, box.width())));
        return;
    }
    // Every digit in a cell of the widest digit's width, so the time does not jitter as it counts.
    double digitWidth = 0;
    for (char digit = '0'; digit <= '9'; ++digit) {
        digitWidth = std::max(digitWidth, metrics.horizontalAdvance(QChar(digit)));
    }
    double x = box.left();
    for (const QChar c : text_) {
        // Only digits share a width. In "00:07" the colon keeps its own, and since the digits
        // before it fill equal cells, it stays in place whatever they are.
        const double advance = c.isDigit() ? digitWidth : metrics.horizontalAdvance(c);
        painter.drawText(QRectF(x, 0, advance, height()), Qt::AlignCenter, QString(c));
        x += advance;
    }
}

}  // namespace pictavo
