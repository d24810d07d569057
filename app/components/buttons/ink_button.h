#pragma once

#include <functional>

#include <QPainterPath>
#include <QPointF>
#include <QWidget>

#include "app/components/base/themed.h"

class QVariantAnimation;

namespace pictavo {

// The tappable part of the look components: a shape that reacts to the pointer and the keyboard
// with the toolkit's ink (a hover and focus highlight and a press ripple clipped to the shape) and
// runs `onTap` when a press is released inside it. Without `onTap` it draws the same but neither
// reacts nor calls anything.
//
// `onTap` is called at the end of the event handler; an owner that removes the widget in it should
// use deleteLater (the handler touches nothing of the widget after the call).
class InkButton : public ThemedWidget {
    Q_OBJECT

public:
    explicit InkButton(const PictavoPalette& palette, QWidget* parent = nullptr);
    ~InkButton() override;

    void setOnTap(std::function<void()> onTap);
    bool isInteractive() const { return static_cast<bool>(onTap_); }
    // Whether a click or Tab gives the button the keyboard focus, so Space or Return press it
    // (the default). Buttons floating over the capture overlay take none: a key pressed after
    // a click must reach the overlay, not fire the clicked button again.
    void setKeyboardFocusable(bool focusable);
    bool isKeyboardFocusable() const { return keyboardFocusable_; }

    void setAnimationsEnabled(bool enabled) override;
    bool animationsEnabled() const { return animationsEnabled_; }
    bool isAnimating() const override;

    bool isHovered() const { return hovered_; }
    bool isPressed() const { return pressed_; }

    // Opacities of the state layers over the shape (Material 3).
    static constexpr double kHoverOpacity = 0.08;
    static constexpr double kFocusOpacity = 0.10;
    static constexpr double kPressOpacity = 0.12;
    static constexpr int kRippleExpandMs = 280;
    static constexpr int kRippleFadeMs = 200;

protected:
    // The reacting shape, in widget coordinates.
    virtual QPainterPath inkShape() const = 0;
    // The colour of the highlight and ripple (the foreground of the button).
    virtual QColor inkColor() const = 0;

    // Paints the hover or focus highlight and the ripple, clipped to inkShape().
    void paintInk(QPainter& painter) const;

    bool event(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    enum class Phase { idle, expanding, held, fading };

    void setHovered(bool hovered);
    void startRipple(const QPointF& centre);
    void releaseRipple();
    void stopRipple();
    void tap();
    double maxRippleRadius() const;

    std::function<void()> onTap_;
    bool animationsEnabled_ = true;
    bool hovered_ = false;
    bool pressed_ = false;
    bool keyboardFocus_ = false;
    bool keyboardFocusable_ = true;
    Phase phase_ = Phase::idle;
    QPointF rippleCentre_;
    double rippleProgress_ = 0;  // 0..1 of the radius
    double rippleOpacity_ = 0;   // 0..1 of kPressOpacity
    QVariantAnimation* animation_ = nullptr;
};

}  // namespace pictavo
