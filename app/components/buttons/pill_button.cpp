/*
 * Sizes and paints a pill whose look is either a brand gradient over a blurred shadow or tinted
 * glass over a blurred backdrop. All geometry starts from pillSize(), which measures the content;
 * shadowMargins() then sets how far the widget reaches beyond it, and painting and hit testing
 * both use pillRect(), so the shadow area takes no presses. Changes to the label or icon go
 * through relayout().
 */
#include "app/components/buttons/pill_button.h"

#include <cmath>

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>

#include "app/theme/icons.h"
#include "app/theme/image_effects.h"
#include "app/theme/text_runs.h"

namespace pictavo {
namespace {

constexpr double kIconGap = 8;

// Half the shorter side as radius makes the short ends full semicircles: 120 × 40 gets a radius of
// 20.
QPainterPath stadium(const QRectF& r) {
    QPainterPath path;
    const double radius = std::min(r.width(), r.height()) / 2;
    path.addRoundedRect(r, radius, radius);
    return path;
}

}  // namespace

PillButton::PillButton(const PictavoPalette& palette, Options options, std::function<void()> onTap,
                       QWidget* parent)
    : InkButton(palette, parent), options_(std::move(options)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setOnTap(std::move(onTap));
    setAccessibleName(options_.labelText);
    relayout();
}

PillButton::Metrics PillButton::metricsFor(bool compact) {
    return compact ? Metrics{16, 8, 15, 13} : Metrics{28, 15, 18, 15};
}

void PillButton::setLabelText(const QString& text) {
    if (text == options_.labelText) {
        return;
    }
    options_.labelText = text;
    setAccessibleName(text);
    relayout();
}

void PillButton::setIcon(std::optional<char16_t> icon) {
    if (icon == options_.icon) {
        return;
    }
    options_.icon = icon;
    relayout();
}

// Only a layout acts on updateGeometry(). Without one the widget keeps its old size, and the owner
// has to call setPillGeometry() again after a change of label or icon.
void PillButton::relayout() {
    updateGeometry();
    update();
}

TextStyle PillButton::labelStyle() const {
    return TextStyle{.family = kBaseFamily,
                     .size = metricsFor(options_.compact).labelSize,
                     .weight = 600,
                     .letterSpacing = 0.2,
                     .color = foreground()};
}

// Glass takes its text colour from the theme; the gradient does not change with the theme, so its
// ink is fixed too.
QColor PillButton::foreground() const {
    return options_.glass ? pictavoPalette().textPrimary() : PictavoPalette::brandInk();
}

// Fractions are rounded up before the spacing is added, so the text is not cut. A regular pill
// with an icon and a 60.4 × 18 label is ceil(60.4 + 18 + 8) + 56 = 143 wide and 18 + 30 = 48 high.
QSize PillButton::pillSize() const {
    const Metrics m = metricsFor(options_.compact);
    const TextLineMetrics label = measureTextLine({TextRun{options_.labelText, labelStyle()}});
    double width = label.width;
    double height = label.height;
    if (options_.icon) {
        width += m.iconSize + kIconGap;
        height = std::max(height, m.iconSize);
    }
    return QSize(static_cast<int>(std::ceil(width)) + 2 * m.paddingH,
                 static_cast<int>(std::ceil(height)) + 2 * m.paddingV);
}

QMargins PillButton::shadowMargins() const {
    if (options_.glass) {
        return {};
    }
    // The blurred shape reaches its spread plus three sigmas around the pill, moved by the offset.
    const int reach =
        static_cast<int>(std::ceil(kShadowSpread + 3 * sigmaForBlurRadius(kShadowBlur)));
    const int dy = static_cast<int>(kShadowOffsetY);
    // The downward offset takes room from the top and adds it below: a reach of 50 would give 50
    // left and right, 36 above and 64 below. The top never goes negative, even if the offset
    // exceeds the reach.
    return QMargins(reach, std::max(0, reach - dy), reach, reach + dy);
}

QRect PillButton::pillRect() const {
    const QMargins m = shadowMargins();
    return QRect(QPoint(m.left(), m.top()), pillSize());
}

// The inverse of pillRect(). `pill` should have the size pillSize(), since pillRect() uses that
// size and not the widget's to draw and to test presses.
void PillButton::setPillGeometry(const QRect& pill) {
    setGeometry(pill.marginsAdded(shadowMargins()));
}

QSize PillButton::sizeHint() const {
    return pillSize().grownBy(shadowMargins());
}

QPainterPath PillButton::inkShape() const {
    return stadium(QRectF(pillRect()));
}

QColor PillButton::inkColor() const {
    return foreground();
}

void PillButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF pill = QRectF(pillRect());
    const QPainterPath shape = stadium(pill);

    if (options_.glass) {
        painter.save();
        painter.setClipPath(shape);
        const QImage& behind = backdrop_.backdrop(this, kGlassPillBlurSigma, 1.0);
        if (!behind.isNull()) {
            painter.drawImage(QPointF(0, 0), behind);
        }
        painter.fillPath(shape, pictavoPalette().subtleFill());
        painter.restore();
        painter.setPen(QPen(pictavoPalette().outline(), 1));
        painter.setBrush(Qt::NoBrush);
        // A 1-px pen is centred on its path. Moved in by half a pixel, the border fills the
        // outermost pixel row; on the edge itself half of it would fall outside the widget, as
        // glass has no margins.
        painter.drawPath(stadium(pill.adjusted(0.5, 0.5, -0.5, -0.5)));
    } else {
        // The shadow depends only on the pill's size: keep it until that changes.
        const qreal dpr = devicePixelRatioF();
        // The image is in device pixels, 300 × 150 for a 200 × 100 widget at ratio 1.5, so a move
        // to a screen with another ratio also needs a new one. Setting the ratio before the
        // painter opens lets it draw in widget coordinates.
        if (shadow_.isNull() || shadowFor_ != size() || shadow_.devicePixelRatio() != dpr) {
            shadow_ = QImage((QSizeF(size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
            shadow_.setDevicePixelRatio(dpr);
            // A new QImage holds undefined pixels until it is filled.
            shadow_.fill(Qt::transparent);
            QPainter p(&shadow_);
            paintBoxShadow(p, shape,
                           BoxShadow{QColor::fromRgba(kShadowColor), QPointF(0, kShadowOffsetY),
                                     kShadowBlur, kShadowSpread});
            shadowFor_ = size();
        }
        painter.drawImage(QPointF(0, 0), shadow_);
        // Alignment (-0.87, -0.5) to (0.87, 0.5) of the pill's box.
        QLinearGradient gradient(
            pill.left() + pill.width() * (1 - 0.87) / 2, pill.top() + pill.height() * 0.25,
            pill.left() + pill.width() * (1 + 0.87) / 2, pill.top() + pill.height() * 0.75);
        // For a 200 × 48 pill at the origin the gradient runs from (13, 12) to (187, 36).
        gradient.setColorAt(0, PictavoPalette::brandPrimary());
        gradient.setColorAt(1, PictavoPalette::brandSecondary());
        painter.fillPath(shape, gradient);
    }

    // Over the fill but under the content, so the ink does not tint the label or icon.
    paintInk(painter);

    // Content: [icon, 8 px] label, centred in the pill.
    const Metrics m = metricsFor(options_.compact);
    const TextStyle style = labelStyle();
    const TextLineMetrics label = measureTextLine({TextRun{options_.labelText, style}});
    const double contentWidth = label.width + (options_.icon ? m.iconSize + kIconGap : 0);
    // The width pillSize() rounded up is shared between both sides: 86.4 of content in a 143-px
    // pill starts 28.3 from its left edge.
    double x = pill.center().x() - contentWidth / 2;
    const double cy = pill.center().y();
    if (options_.icon) {
        paintIcon(painter, QRectF(x, cy - m.iconSize / 2, m.iconSize, m.iconSize), *options_.icon,
                  m.iconSize, foreground());
        x += m.iconSize + kIconGap;
    }
    paintTextLine(painter, QPointF(x, cy - label.height / 2), {TextRun{options_.labelText, style}});
}

}  // namespace pictavo
