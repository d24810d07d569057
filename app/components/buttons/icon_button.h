#pragma once

#include <QColor>
#include <functional>

#include "app/components/buttons/ink_button.h"

namespace pictavo {

// A round icon button. `standard`: the toolkit's icon button (a 40 × 40 circle that shows only
// its ink). `outlinedCircle`: a circle filled with `subtleFill` with a 1-px `outline` border (the
// home screen's "Change shortcut" button). Colours are palette roles, so they follow the theme,
// unless a fixed `fill` and `iconColor` are given (the red stop button of a recording, which
// means the same in both themes).
class IconButton : public InkButton {
    Q_OBJECT

public:
    enum class Look { standard, outlinedCircle };

    struct Options {
        char16_t icon = 0;
        double iconSize = 24;
        PaletteRole color = PaletteRole::textPrimary;
        QString tooltip;
        Look look = Look::standard;
        // Diameter of the circle.
        int diameter = 40;
        // When valid: the circle filled with this colour, and the icon in `iconColor`.
        QColor fill{};
        QColor iconColor{};
    };

    IconButton(const PictavoPalette& palette, Options options,
               std::function<void()> onTap = nullptr, QWidget* parent = nullptr);

    const Options& options() const { return options_; }
    // For buttons that show a state (a toggle's icon, colour and tooltip follow its value).
    void setOptions(Options options);

    QSize sizeHint() const override { return QSize(options_.diameter, options_.diameter); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    QPainterPath inkShape() const override;
    QColor inkColor() const override;
    void paintEvent(QPaintEvent* e) override;

private:
    QRectF circle() const;

    Options options_;
};

}  // namespace pictavo
