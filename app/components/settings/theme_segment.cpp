/*
 * Paints an icon and a label over a gradient whose strength follows a fade value. setSelected
 * moves the target, each step asks for a repaint, and paintEvent takes the whole look from that
 * one value: shadow and gradient fade by opacity, icon and label by colour. The label's weight is
 * the same in both states, so the size hint does not depend on the selection.
 */
#include "app/components/settings/theme_segment.h"

#include <cmath>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "app/theme/icons.h"
#include "app/theme/text_runs.h"
#include "app/theme/text_styles.h"

namespace pictavo {
namespace {

constexpr double kIconSize = 15;
constexpr double kGap = 6;
constexpr int kPaddingV = 9;
// A QRgb is laid out as AARRGGBB, so the leading 0x99 is an alpha of 153 / 255 = 0.6. It takes
// effect because the painting goes through QColor::fromRgba, which keeps the alpha.
constexpr QRgb kShadow = 0x991F97B0;

}  // namespace

ThemeSegment::ThemeSegment(const PictavoPalette& palette, QString label, char16_t icon,
                           bool selected, std::function<void()> onTap, QWidget* parent)
    : InkButton(palette, parent),
      label_(std::move(label)),
      icon_(icon),
      fade_(*this, kFadeMs, selected, [this] { update(); }) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(label_);
    setOnTap(std::move(onTap));
}

void ThemeSegment::setSelected(bool selected) {
    // While hidden, the segment takes its final look at once.
    fade_.setTarget(selected, animationsEnabled() && isVisible());
}

bool ThemeSegment::isAnimating() const {
    return fade_.isRunning() || InkButton::isAnimating();
}

QSize ThemeSegment::sizeHint() const {
    // Size and weight have to match the style in paintEvent, or the hint no longer fits the drawn
    // label.
    const TextStyle style = TextStyle().withSize(13).withWeight(600);
    const TextLineMetrics line = measureTextLine({TextRun{label_, style}});
    // Only the vertical padding is included; ThemeSelector adds the air at the sides.
    return QSize(static_cast<int>(std::ceil(kIconSize + kGap + line.width)),
                 static_cast<int>(std::ceil(std::max(kIconSize, line.height))) + 2 * kPaddingV);
}

QPainterPath ThemeSegment::inkShape() const {
    QPainterPath path;
    const QRectF r = rect();
    path.addRoundedRect(r, r.height() / 2, r.height() / 2);
    return path;
}

QColor ThemeSegment::inkColor() const {
    return pictavoPalette().textPrimary();
}

void ThemeSegment::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double t = fade_.value();
    const QRectF r = rect();
    const QPainterPath shape = inkShape();
    if (t > 0) {
        painter.setOpacity(t);
        paintBoxShadow(painter, shape,
                       BoxShadow{QColor::fromRgba(kShadow), QPointF(0, 14), 34, -10});
        // The brand gradient from alignment (-0.87, -0.5) to (0.87, 0.5).
        const QPointF c = r.center();
        // An alignment of 1 lies at the edge, hence the half sizes: in a 200 × 40 segment the
        // gradient starts 87 px left of the centre and 10 px above it.
        QLinearGradient gradient(c + QPointF(-0.87 * r.width() / 2, -0.5 * r.height() / 2),
                                 c + QPointF(0.87 * r.width() / 2, 0.5 * r.height() / 2));
        gradient.setColorAt(0, PictavoPalette::brandPrimary());
        gradient.setColorAt(1, PictavoPalette::brandSecondary());
        painter.fillPath(shape, gradient);
        // Without this the ink, the icon and the label would also be drawn at opacity `t`.
        painter.setOpacity(1);
    }
    paintInk(painter);
    const QColor ink = PictavoPalette::brandInk();
    const TextStyle style = TextStyle().withSize(13).withWeight(600).withColor(
        lerpColor(pictavoPalette().textPrimary(), ink, t));
    const std::vector<TextRun> runs{TextRun{label_, style}};
    const TextLineMetrics line = measureTextLine(runs);
    const double contentWidth = kIconSize + kGap + line.width;
    // Icon, gap and label are centred as one block: with a 39 px label the block is 15 + 6 + 39 =
    // 60 px, so in a 120 px segment it starts at 30.
    const double left = (width() - contentWidth) / 2;
    const double middle = height() / 2.0;
    paintIcon(painter, QRectF(left, middle - kIconSize / 2, kIconSize, kIconSize), icon_, kIconSize,
              lerpColor(pictavoPalette().textMuted(), ink, t));
    paintTextLine(painter, QPointF(left + kIconSize + kGap, middle - line.height / 2), runs);
}

}  // namespace pictavo
