/*
 * Implements the toolbar's buttons, headings and separator. Button setters record a value and
 * request a repaint; painting then layers background, ink and face, with the face drawn by a
 * virtual method that the bar button replaces with a spinner while busy. Tooltips run on a timer
 * of the button's own, started on hover and cancelled on leave, press or hide. Headings measure
 * and paint the same text run, so their size fits what is drawn.
 */
#include "app/components/toolbar/toolbar_buttons.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QToolTip>
#include <QVariantAnimation>

#include "app/theme/icons.h"
#include "app/theme/text_runs.h"

namespace pictavo {

ToolbarButton::ToolbarButton(const PictavoPalette& palette, int side, double iconSize,
                             std::function<void()> onTap, QWidget* parent)
    : InkButton(palette, parent), side_(side), iconSize_(iconSize), tap_(std::move(onTap)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setKeyboardFocusable(false);
    // The base gets a copy and tap_ keeps the original, because setTapEnabled takes the handler
    // away and later puts it back.
    setOnTap(tap_);
    setFixedSize(side, side);
    tooltipTimer_.setSingleShot(true);
    tooltipTimer_.setInterval(kTooltipDelayMs);
    connect(&tooltipTimer_, &QTimer::timeout, this, [this] { showTooltip(); });
}

void ToolbarButton::setTooltipText(const QString& text) {
    if (text == tooltip_) {
        return;
    }
    tooltip_ = text;
    setAccessibleName(text);
    if (tooltip_.isEmpty()) {
        cancelTooltip();
    }
}

void ToolbarButton::setIcon(char16_t icon) {
    // The same icon is skipped only when no glyph is set, since a glyph would be covering it. Icon
    // and glyph exclude each other: each setter clears the other one.
    if (icon == icon_ && !glyph_) {
        return;
    }
    icon_ = icon;
    glyph_ = nullptr;
    update();
}

void ToolbarButton::setGlyph(Glyph glyph) {
    // Two std::function values cannot be compared, so each call repaints, unlike the other
    // setters.
    glyph_ = std::move(glyph);
    icon_ = 0;
    update();
}

void ToolbarButton::setIconRole(PaletteRole role) {
    if (role != iconRole_) {
        iconRole_ = role;
        update();
    }
}

void ToolbarButton::setDanger(bool danger) {
    if (danger != danger_) {
        danger_ = danger;
        update();
    }
}

void ToolbarButton::setSelected(bool selected) {
    if (selected != selected_) {
        selected_ = selected;
        update();
    }
}

void ToolbarButton::setTapEnabled(bool enabled) {
    if (enabled == tapEnabled_) {
        return;
    }
    tapEnabled_ = enabled;
    // Without its tap the ink neither highlights nor ripples, and presses do nothing.
    setOnTap(enabled ? tap_ : nullptr);
    update();
}

QColor ToolbarButton::iconColor() const {
    // Selected wins over danger, in the same order as the background in paintEvent, so icon and
    // background match when both are set.
    QColor color = selected_ ? PictavoPalette::brandInk()
                   : danger_ ? QColor(Qt::white)
                             : colorFor(pictavoPalette(), iconRole_);
    if (!tapEnabled_) {
        // Scales the colour's own alpha instead of replacing it: 1.0 becomes 0.35 and 0.5 becomes
        // 0.175.
        color.setAlphaF(static_cast<float>(color.alphaF() * kDisabledOpacity));
    }
    return color;
}

QPainterPath ToolbarButton::inkShape() const {
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    return path;
}

QColor ToolbarButton::inkColor() const {
    // Over a filled background the ink takes the icon's colour, dimming included; without one it
    // uses the undimmed role colour.
    return selected_ || danger_ ? iconColor() : colorFor(pictavoPalette(), iconRole_);
}

bool ToolbarButton::event(QEvent* e) {
    switch (e->type()) {
        case QEvent::ToolTip:
            // Shown by our own timer, which waits less than the application's default.
            return true;
        case QEvent::HoverEnter:
            if (!tooltip_.isEmpty()) {
                // Starting a timer that already runs begins the delay again.
                tooltipTimer_.start();
            }
            break;
        case QEvent::HoverLeave:
        case QEvent::MouseButtonPress:
            cancelTooltip();
            break;
        default:
            break;
    }
    // Hover and press events still go on to the base after the tooltip handling; the toolkit's own
    // ToolTip event is the one that ends here.
    return InkButton::event(e);
}

void ToolbarButton::hideEvent(QHideEvent* e) {
    cancelTooltip();
    InkButton::hideEvent(e);
}

QPoint ToolbarButton::tooltipPosition(const QRect& button, const QRect& container, const QSize& tip,
                                      const QRect& screen) {
    int x = container.x() + container.width() + kTooltipGap;
    // Uses x + width because QRect::right() is one less. With a screen 1920 wide, a container at
    // 1860 that is 50 wide and a tip of 80, the right side would end at 1998, so the tip goes left
    // to 1860 - 8 - 80 = 1772.
    if (x + tip.width() > screen.x() + screen.width()) {
        x = container.x() - kTooltipGap - tip.width();
    }
    // The max keeps the upper bound from falling below screen.y(), which std::clamp requires. A
    // tip taller than the screen is thus pinned to its top edge.
    const int lowest = std::max(screen.y(), screen.y() + screen.height() - tip.height());
    const int y = std::clamp(button.center().y() - tip.height() / 2, screen.y(), lowest);
    return {x, y};
}

void ToolbarButton::showTooltip() {
    if (tooltip_.isEmpty() || !isVisible()) {
        return;
    }
    QToolTip::showText(mapToGlobal(QPoint(width() / 2, height())), tooltip_, this, rect());
    // The toolkit puts the tip under the pointer's spot; it is moved beside the bar at once.
    QWidget* tip = shownTooltip();
    if (!tip) {
        return;
    }
    // The parent stands for the bar or panel the tip must clear; a button without a parent uses
    // its own rectangle.
    const QWidget* container = parentWidget() ? parentWidget() : this;
    const QRect screenArea = screen() ? screen()->geometry() : QRect(QPoint(), tip->size());
    // A tooltip is a top-level window, so move expects screen coordinates and both rectangles are
    // mapped to global first.
    tip->move(tooltipPosition(QRect(mapToGlobal(QPoint(0, 0)), size()),
                              QRect(container->mapToGlobal(QPoint(0, 0)), container->size()),
                              tip->size(), screenArea));
}

// Finds the tip by Qt's internal class name, as QToolTip does not hand out its window. With no
// match the result is null and the tip stays where the toolkit put it.
QWidget* ToolbarButton::shownTooltip() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QTipLabel") && widget->isVisible()) {
            return widget;
        }
    }
    return nullptr;
}

void ToolbarButton::cancelTooltip() {
    // A running timer means this button's tip is not up yet, so stopping it is enough. Otherwise
    // the text is compared first, so that a visible tip with other text is left alone.
    if (tooltipTimer_.isActive()) {
        tooltipTimer_.stop();
    } else if (QToolTip::isVisible() && QToolTip::text() == tooltip_) {
        QToolTip::hideText();
    }
}

void ToolbarButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = inkShape();
    if (selected_) {
        QLinearGradient gradient(QPointF(0, 0), QPointF(width(), height()));
        gradient.setColorAt(0, PictavoPalette::brandPrimary());
        gradient.setColorAt(1, PictavoPalette::brandSecondary());
        painter.fillPath(shape, gradient);
    } else if (danger_) {
        painter.fillPath(shape, QColor::fromRgba(kDangerFill));
    }
    // The ink goes over the background but under the face, so a highlight or ripple does not tint
    // the icon.
    paintInk(painter);
    // Centres the icon box: a side of 36 with icon size 19 leaves 8.5 px on each side.
    const QRectF box((width() - iconSize_) / 2, (height() - iconSize_) / 2, iconSize_, iconSize_);
    paintFace(painter, box, iconColor());
}

void ToolbarButton::paintFace(QPainter& painter, const QRectF& box, const QColor& ink) const {
    if (glyph_) {
        // Glyph functions may change pen, brush and render hints freely, because the painter's
        // state is restored after them.
        painter.save();
        glyph_(painter, box, ink);
        painter.restore();
    } else if (icon_ != 0) {
        paintIcon(painter, box, icon_, iconSize_, ink);
    }
}

// --- BarButton -----------------------------------------------------------------------------------

BarButton::BarButton(const PictavoPalette& palette, std::function<void()> onTap, QWidget* parent)
    : ToolbarButton(palette, kSide, kIconSize, std::move(onTap), parent) {}

void BarButton::setBusy(bool busy) {
    if (busy == busy_) {
        return;
    }
    busy_ = busy;
    updateSpinner();
    // Needed besides the spinner's own updates: with animations off nothing else would swap the
    // face for the arc or back.
    update();
}

void BarButton::setAnimationsEnabled(bool enabled) {
    // The base goes first because updateSpinner reads animationsEnabled().
    ToolbarButton::setAnimationsEnabled(enabled);
    updateSpinner();
}

bool BarButton::isAnimating() const {
    const bool spinning = spinner_ != nullptr && spinner_->state() == QAbstractAnimation::Running;
    return spinning || ToolbarButton::isAnimating();
}

void BarButton::showEvent(QShowEvent* e) {
    ToolbarButton::showEvent(e);
    updateSpinner();
}

void BarButton::hideEvent(QHideEvent* e) {
    ToolbarButton::hideEvent(e);
    updateSpinner();
}

// Brings the animation in line with busy, visible and animations enabled; called after any of the
// three changes. Repeated calls are harmless, as a running spinner is left in its phase. When
// stopped, spin_ keeps its last value, so a busy button without animation shows a still arc.
void BarButton::updateSpinner() {
    const bool run = busy_ && isVisible() && animationsEnabled();
    if (!run) {
        if (spinner_ != nullptr) {
            spinner_->stop();
        }
        return;
    }
    if (spinner_ == nullptr) {
        // Created on first use and owned by the button; a button that is never busy has none.
        spinner_ = new QVariantAnimation(this);
        spinner_->setStartValue(0.0);
        spinner_->setEndValue(1.0);
        spinner_->setDuration(kSpinnerPeriodMs);
        spinner_->setLoopCount(-1);
        connect(spinner_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            spin_ = v.toDouble();
            update();
        });
    }
    if (spinner_->state() != QAbstractAnimation::Running) {
        spinner_->start();
    }
}

void BarButton::paintFace(QPainter& painter, const QRectF& box, const QColor& ink) const {
    if (!busy_) {
        ToolbarButton::paintFace(painter, box, ink);
        return;
    }
    constexpr double kStroke = 2;
    const double inset = kStroke / 2;
    // The path is inset by half the stroke, so a 14-px circle with a 2-px stroke fills exactly 16
    // px around the centre of the icon box.
    const QRectF ring(box.center().x() - kSpinnerSize / 2 + inset,
                      box.center().y() - kSpinnerSize / 2 + inset, kSpinnerSize - kStroke,
                      kSpinnerSize - kStroke);
    // An arc that grows and shrinks while it turns, as an indeterminate progress indicator does.
    const double sweep = 40 + 220 * (0.5 - 0.5 * std::cos(2 * M_PI * spin_));
    // The sweep goes from 40 degrees at spin 0 to 260 at 0.5 and back to 40 at 1. The start makes
    // two full clockwise turns, from 90 to -630, which is the same angle, so the loop closes
    // without a jump.
    const double start = 90 - 720 * spin_;
    painter.save();
    painter.setPen(QPen(pictavoPalette().accent(), kStroke, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // drawArc counts in sixteenths of a degree from three o'clock, and a negative span runs
    // clockwise.
    painter.drawArc(ring, static_cast<int>(start * 16), static_cast<int>(-sweep * 16));
    painter.restore();
}

// --- PanelLabel ----------------------------------------------------------------------------------

namespace {
// Shared by sizeHint and paintEvent; a style changed in one of them alone would clip the text or
// leave a gap.
TextRun labelRun(const PictavoPalette& palette, const QString& text) {
    return TextRun{text, eyebrow(palette).withSize(PanelLabel::kTextSize)};
}
}  // namespace

PanelLabel::PanelLabel(const PictavoPalette& palette, QString text, QWidget* parent)
    : ThemedWidget(palette, parent), text_(std::move(text)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(text_);
}

QSize PanelLabel::sizeHint() const {
    const TextLineMetrics line = measureTextLine({labelRun(pictavoPalette(), text_)});
    // Rounded up so that fractional text is not cut: a width of 30.2 gives 2 + 31 = 33 px.
    return QSize(kIndent + static_cast<int>(std::ceil(line.width)),
                 static_cast<int>(std::ceil(line.height)));
}

void PanelLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintTextLine(painter, QPointF(kIndent, 0), {labelRun(pictavoPalette(), text_)});
}

}  // namespace pictavo

namespace pictavo {

ToolbarSeparator::ToolbarSeparator(const PictavoPalette& palette, QWidget* parent)
    : ThemedWidget(palette, parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(kWidth, 1);
}

void ToolbarSeparator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), pictavoPalette().hairline());
}

}  // namespace pictavo
