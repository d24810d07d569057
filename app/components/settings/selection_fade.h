#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class QVariantAnimation;

namespace pictavo {

// How far a control has turned into its selected look, from 0 to 1, moving linearly towards the
// target over a fixed time. Without animations it jumps; `onChange` is called on every step so
// the owner repaints.
class SelectionFade {
public:
    SelectionFade(QObject& owner, int durationMs, bool selected, std::function<void()> onChange);

    double value() const { return value_; }
    bool target() const { return target_; }
    bool isRunning() const;

    void setTarget(bool selected, bool animate);

private:
    QObject& owner_;
    int durationMs_;
    double value_;
    bool target_;
    std::function<void()> onChange_;
    QPointer<QVariantAnimation> animation_;
};

}  // namespace pictavo
