/*
 * Turns pointer, keyboard and focus events into a button's ink and calls of its action. A press
 * starts the ripple; the release lets it fade and runs the action if the pointer is still over the
 * shape, while a key press does all of this at once. One animation, created at the first animated
 * ripple and then reused, drives both growth and fade: `phase_` tells its handlers which is
 * running, so it is set before each start. A subclass supplies shape and colour and calls
 * paintInk() from its own painting.
 */
#include "app/components/buttons/ink_button.h"

#include <algorithm>
#include <cmath>

#include <QEasingCurve>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>

namespace pictavo {

InkButton::InkButton(const PictavoPalette& palette, QWidget* parent)
    : ThemedWidget(palette, parent) {
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    // No focus until setOnTap() supplies an action, so a button without one stays out of the Tab
    // order.
    setFocusPolicy(Qt::NoFocus);
}

InkButton::~InkButton() = default;

// An empty function switches the button off. That may happen during a press, so press, hover and
// ripple are dropped with it: the release that follows finds `pressed_` false and is ignored.
void InkButton::setOnTap(std::function<void()> onTap) {
    onTap_ = std::move(onTap);
    setFocusPolicy(isInteractive() && keyboardFocusable_ ? Qt::StrongFocus : Qt::NoFocus);
    if (!isInteractive()) {
        stopRipple();
        setHovered(false);
        pressed_ = false;
    }
    update();
}

void InkButton::setKeyboardFocusable(bool focusable) {
    keyboardFocusable_ = focusable;
    setFocusPolicy(isInteractive() && keyboardFocusable_ ? Qt::StrongFocus : Qt::NoFocus);
    // A new policy governs only later focus changes, so focus already held has to be given up
    // here.
    if (!focusable && hasFocus()) {
        clearFocus();
    }
}

void InkButton::setAnimationsEnabled(bool enabled) {
    if (enabled == animationsEnabled_) {
        return;
    }
    animationsEnabled_ = enabled;
    if (!enabled) {
        stopRipple();
    }
}

bool InkButton::isAnimating() const {
    return animation_ != nullptr && animation_->state() == QAbstractAnimation::Running;
}

// The distance from the ripple's centre to the farthest corner of the shape's bounds, so that the
// full circle covers the shape wherever the press was. In a 40 × 40 shape a press at (10, 10)
// gives hypot(30, 30), about 42.4; one in the middle gives about 28.3.
double InkButton::maxRippleRadius() const {
    const QRectF bounds = inkShape().boundingRect();
    double radius = 0;
    for (const QPointF& corner :
         {bounds.topLeft(), bounds.topRight(), bounds.bottomLeft(), bounds.bottomRight()}) {
        radius = std::max(
            radius, std::hypot(corner.x() - rippleCentre_.x(), corner.y() - rippleCentre_.y()));
    }
    return radius;
}

void InkButton::startRipple(const QPointF& centre) {
    rippleCentre_ = centre;
    rippleOpacity_ = 1;
    if (!animationsEnabled_) {
        phase_ = Phase::held;
        rippleProgress_ = 1;
        update();
        return;
    }
    if (animation_ == nullptr) {
        animation_ = new QVariantAnimation(this);
        animation_->setStartValue(0.0);
        animation_->setEndValue(1.0);
        connect(animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            const double t = v.toDouble();
            if (phase_ == Phase::expanding) {
                rippleProgress_ = t;
            } else if (phase_ == Phase::fading) {
                rippleProgress_ = std::max(rippleProgress_, t);
                rippleOpacity_ = 1 - t;
            }
            update();
        });
        connect(animation_, &QVariantAnimation::finished, this, [this] {
            if (phase_ == Phase::expanding) {
                // A press still down keeps the full ripple until its release. If the release came
                // during the growth, releaseRipple() returned early then, so the fade starts here.
                phase_ = pressed_ ? Phase::held : Phase::fading;
                if (phase_ == Phase::fading) {
                    releaseRipple();
                }
            } else if (phase_ == Phase::fading) {
                phase_ = Phase::idle;
                rippleOpacity_ = 0;
            }
            update();
        });
    }
    // Stopping midway does not emit finished(), so a new press during a fade cannot run the
    // handler for the old phase.
    animation_->stop();
    phase_ = Phase::expanding;
    rippleProgress_ = 0;
    animation_->setDuration(kRippleExpandMs);
    animation_->setEasingCurve(QEasingCurve::OutCubic);
    animation_->start();
    update();
}

void InkButton::releaseRipple() {
    if (!animationsEnabled_ || animation_ == nullptr) {
        stopRipple();
        return;
    }
    if (phase_ == Phase::expanding) {
        // The expansion ends first; the finished handler starts the fade.
        return;
    }
    // Fading is let through because the finished handler sets that phase before it calls this
    // method.
    if (phase_ != Phase::held && phase_ != Phase::fading) {
        return;
    }
    animation_->stop();
    phase_ = Phase::fading;
    rippleProgress_ = std::max(rippleProgress_, 0.0);
    animation_->setDuration(kRippleFadeMs);
    animation_->setEasingCurve(QEasingCurve::Linear);
    animation_->start();
}

void InkButton::stopRipple() {
    if (animation_ != nullptr) {
        animation_->stop();
    }
    phase_ = Phase::idle;
    rippleOpacity_ = 0;
    rippleProgress_ = 0;
    update();
}

void InkButton::paintInk(QPainter& painter) const {
    if (!isInteractive()) {
        return;
    }
    const QPainterPath shape = inkShape();
    QColor ink = inkColor();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(shape, Qt::IntersectClip);
    // Focus replaces hover instead of adding to it: a button with both gets 0.10, not 0.18.
    const double highlight = keyboardFocus_ ? kFocusOpacity : (hovered_ ? kHoverOpacity : 0.0);
    if (highlight > 0) {
        QColor c = ink;
        c.setAlphaF(static_cast<float>(highlight * ink.alphaF()));
        painter.fillPath(shape, c);
    }
    if (phase_ != Phase::idle && rippleOpacity_ > 0) {
        QColor c = ink;
        c.setAlphaF(static_cast<float>(kPressOpacity * rippleOpacity_ * ink.alphaF()));
        // The circle starts at 30% of the full radius, so the first frame already shows ink;
        // progress 0.5 gives 0.3 + 0.35 = 0.65 of it.
        const double radius = maxRippleRadius() * std::clamp(0.3 + 0.7 * rippleProgress_, 0.0, 1.0);
        painter.setPen(Qt::NoPen);
        painter.setBrush(c);
        painter.drawEllipse(rippleCentre_, radius, radius);
    }
    painter.restore();
}

void InkButton::setHovered(bool hovered) {
    if (hovered == hovered_) {
        return;
    }
    hovered_ = hovered;
    if (hovered_) {
        setCursor(Qt::PointingHandCursor);
    } else {
        unsetCursor();
    }
    update();
}

bool InkButton::event(QEvent* e) {
    switch (e->type()) {
        case QEvent::HoverEnter:
        case QEvent::HoverMove: {
            const auto* hover = static_cast<QHoverEvent*>(e);
            setHovered(isInteractive() && inkShape().contains(hover->position()));
            break;
        }
        case QEvent::HoverLeave:
            setHovered(false);
            break;
        default:
            break;
    }
    return QWidget::event(e);
}

void InkButton::mousePressEvent(QMouseEvent* e) {
    if (!isInteractive() || e->button() != Qt::LeftButton || !inkShape().contains(e->position())) {
        e->ignore();
        return;
    }
    pressed_ = true;
    startRipple(e->position());
    e->accept();
}

void InkButton::mouseMoveEvent(QMouseEvent* e) {
    // While the mouse button is down Qt also sends moves from outside the widget, so the hover
    // ends when the pointer is dragged off the shape.
    setHovered(isInteractive() && inkShape().contains(e->position()));
    if (!pressed_) {
        e->ignore();
    }
}

void InkButton::mouseReleaseEvent(QMouseEvent* e) {
    if (!pressed_ || e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    pressed_ = false;
    releaseRipple();
    e->accept();
    if (isInteractive() && inkShape().contains(e->position())) {
        tap();
    }
}

void InkButton::keyPressEvent(QKeyEvent* e) {
    // Auto-repeat is left out so that holding a key runs the action once.
    if (isInteractive() && !e->isAutoRepeat() &&
        (e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter ||
         e->key() == Qt::Key_Select)) {
        // A key has no position, so the ripple starts in the middle. While it grows,
        // releaseRipple() does nothing, and the finished handler goes on to the fade because
        // `pressed_` is false. With animations off, the pair leaves no ripple.
        startRipple(inkShape().boundingRect().center());
        releaseRipple();
        e->accept();
        tap();
        return;
    }
    QWidget::keyPressEvent(e);
}

void InkButton::focusInEvent(QFocusEvent* e) {
    // Focus gained by a click draws no highlight; the pointer already shows where the user is.
    keyboardFocus_ = e->reason() == Qt::TabFocusReason || e->reason() == Qt::BacktabFocusReason ||
                     e->reason() == Qt::ShortcutFocusReason;
    update();
    QWidget::focusInEvent(e);
}

void InkButton::focusOutEvent(QFocusEvent* e) {
    keyboardFocus_ = false;
    update();
    QWidget::focusOutEvent(e);
}

void InkButton::hideEvent(QHideEvent* e) {
    // The release may not reach a hidden widget, so the press is forgotten here and cannot end in
    // a tap after the next show.
    pressed_ = false;
    setHovered(false);
    stopRipple();
    QWidget::hideEvent(e);
}

void InkButton::tap() {
    // Copy first: the action may replace it or remove this widget.
    const std::function<void()> action = onTap_;
    if (action) {
        action();
    }
}

}  // namespace pictavo
