#pragma once

#include <functional>

#include "app/components/buttons/ink_button.h"
#include "app/theme/text_styles.h"

namespace pictavo {

// The colour panel's "Custom…" text button: a 16-px disc painted with a sweep through the hues,
// then the label (12 px, `textPrimary`). The disc is ringed while the current colour is none of
// the presets.
class CustomColorButton : public InkButton {
    Q_OBJECT

public:
    static constexpr double kDiscSize = 16;
    static constexpr double kRingWidth = 2;
    static constexpr int kPaddingH = 8;
    static constexpr int kPaddingV = 6;
    static constexpr int kDiscGap = 6;

    CustomColorButton(const PictavoPalette& palette, std::function<void()> onTap,
                      QWidget* parent = nullptr);

    void setRinged(bool ringed);
    bool isRinged() const { return ringed_; }
    // Where the disc lies in the button.
    QRectF discRect() const;

    QSize sizeHint() const override;

protected:
    QPainterPath inkShape() const override;
    QColor inkColor() const override;
    void paintEvent(QPaintEvent* e) override;

private:
    TextStyle labelStyle() const;

    bool ringed_ = false;
};

}  // namespace pictavo
