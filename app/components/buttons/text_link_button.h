#pragma once

#include <functional>

#include "app/components/buttons/ink_button.h"
#include "app/theme/text_styles.h"

namespace pictavo {

// A text button without a fill: the label in a palette colour, a stadium-shaped ink. The home
// screen's quiet links ("Minimize to tray", "Quit Pictavo") use the defaults.
class TextLinkButton : public InkButton {
    Q_OBJECT

public:
    struct Options {
        QString text;
        PaletteRole color = PaletteRole::textMuted;
        double size = 12;
        int weight = 500;
        int paddingH = 10;
        int paddingV = 6;
    };

    TextLinkButton(const PictavoPalette& palette, Options options,
                   std::function<void()> onTap = nullptr, QWidget* parent = nullptr);

    const Options& options() const { return options_; }
    TextStyle labelStyle() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    QPainterPath inkShape() const override;
    QColor inkColor() const override;
    void paintEvent(QPaintEvent* e) override;

private:
    Options options_;
};

}  // namespace pictavo
