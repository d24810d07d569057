#pragma once

#include <functional>

#include "app/components/buttons/ink_button.h"

namespace pictavo {

// The toolkit's on/off switch: a 52 × 32 stadium track with a round thumb that grows from 16 to
// 24 px when on. It shows `value` and calls `onChanged` with the opposite; its owner decides and
// pushes the new value back.
class ToggleSwitch : public InkButton {
    Q_OBJECT

public:
    ToggleSwitch(const PictavoPalette& palette, bool value,
                 std::function<void(bool)> onChanged = nullptr, QWidget* parent = nullptr);

    bool value() const { return value_; }
    void setValue(bool value);
    void setOnChanged(std::function<void(bool)> onChanged);

    QSize sizeHint() const override { return QSize(52, 32); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    QPainterPath inkShape() const override;
    QColor inkColor() const override;
    void paintEvent(QPaintEvent* e) override;

private:
    QRectF track() const;

    bool value_;
    std::function<void(bool)> onChanged_;
};

}  // namespace pictavo
