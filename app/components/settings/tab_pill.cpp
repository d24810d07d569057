/*
 * Draws one pill whose look follows a single fade value from 0 to 1. setSelected sets the target,
 * each step of the fade asks for a repaint, and painting reads the value for the fill's opacity
 * and the label's colour and weight. isSelected reports the target, so it already gives the new
 * state while the pill is still fading.
 */
#include "app/components/settings/tab_pill.h"

#include <cmath>

#include <QPainter>
#include <QPainterPath>

#include "app/theme/text_runs.h"

namespace pictavo {
namespace {

constexpr int kPaddingH = 11;
constexpr int kPaddingV = 6;

}  // namespace

TabPill::TabPill(const PictavoPalette& palette, QString label, bool selected,
                 std::function<void()> onTap, QWidget* parent)
    : InkButton(palette, parent),
      label_(std::move(label)),
      fade_(*this, kFadeMs, selected, [this] { update(); }) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(label_);
    setOnTap(std::move(onTap));
}

void TabPill::setSelected(bool selected) {
    // A hidden pill jumps to its final look instead of running a fade that would not be seen.
    fade_.setTarget(selected, animationsEnabled() && isVisible());
}

bool TabPill::isAnimating() const {
    return fade_.isRunning() || InkButton::isAnimating();
}

TextStyle TabPill::labelStyle() const {
    // The colour blends with `t`, but the weight has only two steps and switches half-way: 500 at
    // 0.4, 600 from 0.5 on.
    const double t = fade_.value();
    return TextStyle{
        .family = kDisplayFamily,
        .size = 13,
        .weight = t >= 0.5 ? 600 : 500,
        .letterSpacing = 0,
        .color = lerpColor(pictavoPalette().textMuted(), pictavoPalette().textPrimary(), t),
        .height = 0};
}

QSize TabPill::sizeHint() const {
    // As wide as the bolder label needs, so the pill does not change size while it fades.
    TextStyle style = labelStyle();
    style.weight = 600;
    const TextLineMetrics line = measureTextLine({TextRun{label_, style}});
    return QSize(static_cast<int>(std::ceil(line.width)) + 2 * kPaddingH,
                 static_cast<int>(std::ceil(line.height)) + 2 * kPaddingV);
}

QPainterPath TabPill::inkShape() const {
    QPainterPath path;
    const QRectF r = rect();
    // A radius of half the height makes the ends half-circles at any height.
    path.addRoundedRect(r, r.height() / 2, r.height() / 2);
    return path;
}

QColor TabPill::inkColor() const {
    return pictavoPalette().textPrimary();
}

void TabPill::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = pictavoPalette().selectedFill();
    // Scales the fill's own alpha: at 0 the fill is fully clear, so an unselected pill needs no
    // separate branch.
    fill.setAlphaF(fill.alphaF() * fade_.value());
    painter.fillPath(inkShape(), fill);
    paintInk(painter);
    const std::vector<TextRun> runs{TextRun{label_, labelStyle()}};
    const TextLineMetrics line = measureTextLine(runs);
    paintTextLine(painter, QPointF((width() - line.width) / 2, (height() - line.height) / 2), runs);
}

}  // namespace pictavo
