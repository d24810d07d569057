#pragma once

#include <functional>

#include "app/components/buttons/ink_button.h"
#include "app/theme/text_styles.h"

namespace pictavo {

// The box that shows a shortcut and records a new one when tapped: at least 132 px wide, 14 × 7
// inner spacing, radius 10, `subtleFill` with a 1-px `outline`. A shortcut label is `accent` 600;
// the placeholder is `textMuted` 500.
class ShortcutField : public InkButton {
    Q_OBJECT

public:
    ShortcutField(const PictavoPalette& palette, QString label, bool isPlaceholder,
                  std::function<void()> onTap = nullptr, QWidget* parent = nullptr);

    const QString& label() const { return label_; }
    bool isPlaceholder() const { return isPlaceholder_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr int kMinWidth = 132;

protected:
    QPainterPath inkShape() const override;
    QColor inkColor() const override;
    void paintEvent(QPaintEvent* e) override;

private:
    TextStyle textStyle() const;

    QString label_;
    bool isPlaceholder_;
};

}  // namespace pictavo
