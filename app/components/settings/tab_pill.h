#pragma once

#include "app/components/buttons/ink_button.h"
#include "app/components/settings/selection_fade.h"
#include "app/theme/text_styles.h"

namespace pictavo {

// One page of a tab bar: a stadium with 11 × 6 inner spacing and its label in "Outfit" 13. The
// current page is filled with `selectedFill`, its label `textPrimary` 600; the others are clear
// with `textMuted` 500. The change fades over 160 ms.
class TabPill : public InkButton {
    Q_OBJECT

public:
    TabPill(const PictavoPalette& palette, QString label, bool selected,
            std::function<void()> onTap, QWidget* parent = nullptr);

    const QString& label() const { return label_; }
    bool isSelected() const { return fade_.target(); }
    void setSelected(bool selected);
    bool isAnimating() const override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr int kFadeMs = 160;

protected:
    QPainterPath inkShape() const override;
    QColor inkColor() const override;
    void paintEvent(QPaintEvent* e) override;

private:
    TextStyle labelStyle() const;

    QString label_;
    SelectionFade fade_;
};

}  // namespace pictavo
