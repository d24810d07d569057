#pragma once

#include <QColor>
#include <QWidget>

#include "app/components/base/themed.h"

namespace pictavo {

// The colour picker's preview: a 30-px disc of the colour with a 1.5-px `outline` border, glowing
// in its own colour (alpha 0.5, blur 14). The widget is larger than the disc by the glow's reach.
class ColorPreview : public ThemedWidget {
    Q_OBJECT

public:
    static constexpr double kDiameter = 30;
    static constexpr double kGlowBlur = 14;

    explicit ColorPreview(const PictavoPalette& palette, QWidget* parent = nullptr);

    void setColor(const QColor& color);
    // How far the glow reaches beyond the disc on every side.
    static int margin();
    // The disc within the widget.
    QRectF discRect() const;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QColor color_;
};

}  // namespace pictavo
