#pragma once

#include <functional>

#include <QMargins>
#include <QString>

#include "app/components/buttons/ink_button.h"
#include "app/theme/text_styles.h"

namespace pictavo {

// A setting that is on or off, as a text button reading "<caption>: on" or "<caption>: off" after
// an icon for the state: bright (`accent`, `textPrimary`) when on, muted when off. A click reports
// the opposite value; the toggle shows a new value only once its owner hands it back.
class QuickToggle : public InkButton {
    Q_OBJECT

public:
    struct Options {
        char16_t iconOn = 0;
        char16_t iconOff = 0;
        QString caption;
    };

    static constexpr double kIconSize = 18;
    static constexpr double kIconGap = 8;
    static constexpr double kLabelSize = 13;
    static constexpr QMarginsF kMargins{12, 8, 12, 8};

    QuickToggle(const PictavoPalette& palette, Options options, bool value,
                std::function<void(bool)> onChanged, QWidget* parent = nullptr);

    bool value() const { return value_; }
    void setValue(bool value);
    // What the button reads, e.g. "Computer audio: on".
    QString text() const;
    char16_t shownIcon() const { return value_ ? options_.iconOn : options_.iconOff; }
    TextStyle labelStyle() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    QPainterPath inkShape() const override;
    QColor inkColor() const override;
    void paintEvent(QPaintEvent* e) override;

private:
    Options options_;
    bool value_;
    std::function<void(bool)> onChanged_;
};

}  // namespace pictavo
