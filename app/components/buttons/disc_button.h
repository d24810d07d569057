#pragma once

#include <QColor>
#include <functional>

#include "app/components/buttons/ink_button.h"

namespace pictavo {

// A round button filled with a fixed colour, its icon in a fixed colour on it: the red stop
// button of a recording. Fixed colours, because it means the same in both themes.
class DiscButton : public InkButton {
    Q_OBJECT

public:
    struct Options {
        char16_t icon = 0;
        double iconSize = 20;
        QColor fill;
        QColor iconColor = Qt::white;
        QString tooltip;
        int diameter = 36;
    };

    DiscButton(const PictavoPalette& palette, Options options, std::function<void()> onTap,
               QWidget* parent = nullptr);

    const Options& options() const { return options_; }
    QSize sizeHint() const override { return QSize(options_.diameter, options_.diameter); }

protected:
    QPainterPath inkShape() const override;
    QColor inkColor() const override { return options_.iconColor; }
    void paintEvent(QPaintEvent* e) override;

private:
    Options options_;
};

}  // namespace pictavo
