#pragma once

#include <QString>
#include <QWidget>

#include "app/components/base/themed.h"
#include "app/theme/text_styles.h"

namespace pictavo {

// A shortcut shown as a stadium chip (`subtleFill`, 1-px `outline` border, 12 × 6 inside):
// "Outfit" 12.5, weight 600, in `accent` for a shortcut and `textMuted` for the empty text.
class HotKeyChip : public ThemedWidget {
    Q_OBJECT

public:
    explicit HotKeyChip(const PictavoPalette& palette, QWidget* parent = nullptr);

    // `isSet` picks the colour: a shortcut's label, or the text shown for none.
    void setText(const QString& text, bool isSet);
    const QString& text() const { return text_; }
    bool isSet() const { return isSet_; }
    TextStyle textStyle() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString text_;
    bool isSet_ = false;
};

}  // namespace pictavo
