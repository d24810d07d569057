/*
 * Draws a pill-shaped button with a hue disc and a label, and sizes itself from the measured
 * label. sizeHint and paintEvent measure the same text in the same style, so the label fits the
 * width that was reserved for it. The ring changes only what is painted, so setRinged asks for a
 * repaint and not for a new layout.
 */
#include "app/components/color_picker/custom_color_button.h"

#include <cmath>

#include <QConicalGradient>
#include <QPainter>

#include "app/components/toolbar/color_swatch.h"
#include "app/theme/text_runs.h"

namespace pictavo {
namespace {

const QString kLabel = QStringLiteral("Custom\u2026");

// Clockwise from three o'clock, as a sweep gradient runs; Qt's conical gradient turns the other
// way, so the stops are laid out mirrored.
QConicalGradient hueSweep(const QPointF& centre) {
    static constexpr QRgb kStops[] = {0xFFFF1744, 0xFFFFEA00, 0xFF00E676,
                                      0xFF00E5FF, 0xFF2979FF, 0xFFD500F9};
    constexpr int count = static_cast<int>(std::size(kStops));
    QConicalGradient gradient(centre, 0);
    for (int i = 0; i < count; ++i) {
        // Stop i goes to 1 - i/6. The second colour lands at 5/6, which is 300 degrees
        // anticlockwise and so 60 degrees clockwise from three o'clock.
        gradient.setColorAt(1.0 - static_cast<double>(i) / count, QColor::fromRgba(kStops[i]));
    }
    // The loop puts the first colour at 1 and the last at 1/6. Without this stop at 0 the last
    // colour would fill the arc from 0 to 1/6 and meet the first in a hard edge.
    gradient.setColorAt(0, QColor::fromRgba(kStops[0]));
    return gradient;
}

}  // namespace

CustomColorButton::CustomColorButton(const PictavoPalette& palette, std::function<void()> onTap,
                                     QWidget* parent)
    : InkButton(palette, parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setKeyboardFocusable(false);
    setOnTap(std::move(onTap));
    setAccessibleName(kLabel);
    resize(sizeHint());
}

void CustomColorButton::setRinged(bool ringed) {
    if (ringed != ringed_) {
        ringed_ = ringed;
        update();
    }
}

TextStyle CustomColorButton::labelStyle() const {
    return TextStyle{.family = kBaseFamily, .size = 12, .color = pictavoPalette().textPrimary()};
}

QSize CustomColorButton::sizeHint() const {
    const TextLineMetrics line = measureTextLine({TextRun{kLabel, labelStyle()}});
    // The taller of disc and text sets the height: a text line of up to 16 px gives 16 + 2 × 6 =
    // 28 px.
    const double content = std::max(kDiscSize, line.height);
    return QSize(static_cast<int>(std::ceil(kDiscSize + kDiscGap + line.width)) + 2 * kPaddingH,
                 static_cast<int>(std::ceil(content)) + 2 * kPaddingV);
}

QRectF CustomColorButton::discRect() const {
    return QRectF(kPaddingH, (height() - kDiscSize) / 2, kDiscSize, kDiscSize);
}

QPainterPath CustomColorButton::inkShape() const {
    QPainterPath path;
    const QRectF r = rect();
    path.addRoundedRect(r, r.height() / 2, r.height() / 2);
    return path;
}

QColor CustomColorButton::inkColor() const {
    return pictavoPalette().textPrimary();
}

void CustomColorButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintInk(painter);
    const QRectF disc = discRect();
    ColorSwatch::paintRingedDisc(painter, disc, hueSweep(disc.center()),
                                 ColorSwatch::ringColor(pictavoPalette()),
                                 ringed_ ? kRingWidth : 0);
    const std::vector<TextRun> runs{TextRun{kLabel, labelStyle()}};
    const TextLineMetrics line = measureTextLine(runs);
    paintTextLine(painter, QPointF(disc.right() + kDiscGap, (height() - line.height) / 2), runs);
}

}  // namespace pictavo
