#pragma once

#include "app/components/buttons/ink_button.h"
#include "app/components/settings/selection_fade.h"

namespace pictavo {

// One segment of the theme selector: icon (15), 6 px, label (13, 600), centred with 9 px above and
// below. Selected, it is filled with the brand gradient under a brand shadow and drawn in
// `brandInk`; the change fades over 180 ms.
class ThemeSegment : public InkButton {
    Q_OBJECT

public:
    ThemeSegment(const PictavoPalette& palette, QString label, char16_t icon, bool selected,
                 std::function<void()> onTap, QWidget* parent = nullptr);

    const QString& label() const { return label_; }
    bool isSelected() const { return fade_.target(); }
    void setSelected(bool selected);
    bool isAnimating() const override;

    QSize sizeHint() const override;

    static constexpr int kFadeMs = 180;

protected:
    QPainterPath inkShape() const override;
    QColor inkColor() const override;
    void paintEvent(QPaintEvent* e) override;

private:
    QString label_;
    char16_t icon_;
    SelectionFade fade_;
};

}  // namespace pictavo
