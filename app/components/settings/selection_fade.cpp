/*
 * Moves a value between 0 and 1 with a QVariantAnimation and calls the owner's callback on each
 * change, without a null check, so it must hold a function. A new target drops the running
 * animation and then jumps or starts again from the present value, so a reversal shows no break.
 */
#include "app/components/settings/selection_fade.h"

#include <cmath>

#include <QVariantAnimation>

namespace pictavo {

SelectionFade::SelectionFade(QObject& owner, int durationMs, bool selected,
                             std::function<void()> onChange)
    : owner_(owner),
      durationMs_(durationMs),
      value_(selected ? 1.0 : 0.0),
      target_(selected),
      onChange_(std::move(onChange)) {}

bool SelectionFade::isRunning() const {
    return animation_ && animation_->state() == QAbstractAnimation::Running;
}

void SelectionFade::setTarget(bool selected, bool animate) {
    // The same target passes while a fade runs, so `animate = false` can still finish it at once.
    if (selected == target_ && !isRunning()) {
        return;
    }
    target_ = selected;
    if (animation_) {
        animation_->disconnect(&owner_);
        animation_->stop();  // deletes itself
    }
    const double end = selected ? 1.0 : 0.0;
    if (!animate || value_ == end) {
        value_ = end;
        onChange_();
        return;
    }
    // Linear in time over the whole span: a change half-way takes half the time back.
    auto* animation = new QVariantAnimation(&owner_);
    animation->setStartValue(value_);
    animation->setEndValue(end);
    // From 0.25 to 1 over a 160 ms span this gives 120 ms.
    animation->setDuration(static_cast<int>(std::lround(durationMs_ * std::abs(end - value_))));
    // The lambda keeps `this`, so the fade has to stay at one address while it runs.
    QObject::connect(animation, &QVariantAnimation::valueChanged, &owner_,
                     [this](const QVariant& v) {
                         value_ = v.toDouble();
                         onChange_();
                     });
    animation_ = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

}  // namespace pictavo
