#pragma once

#include <cstdint>
#include <functional>

#include "app/components/buttons/ink_button.h"

namespace pictavo {

// A round colour swatch of the colour panel: a 26-px disc in its colour with a 1-px `outline`
// ring, or, when it is the current colour, a 2.5-px ring in the ring colour.
class ColorSwatch : public InkButton {
    Q_OBJECT

public:
    static constexpr int kDiameter = 26;
    static constexpr double kCurrentRing = 2.5;

    ColorSwatch(const PictavoPalette& palette, std::uint32_t color, std::function<void()> onTap,
                QWidget* parent = nullptr);

    std::uint32_t color() const { return color_; }
    void setCurrent(bool current);
    bool isCurrent() const { return current_; }

    // The ring that marks the current colour: white in the dark theme, `textPrimary` in the light.
    static QColor ringColor(const PictavoPalette& palette);
    // A disc of `color` filling `box` with a `ringWidth` ring of `ring` inside its edge.
    static void paintRingedDisc(QPainter& painter, const QRectF& box, const QBrush& fill,
                                const QColor& ring, double ringWidth);

    QSize sizeHint() const override { return QSize(kDiameter, kDiameter); }

protected:
    QPainterPath inkShape() const override;
    QColor inkColor() const override;
    void paintEvent(QPaintEvent* e) override;

private:
    std::uint32_t color_;
    bool current_ = false;
};

}  // namespace pictavo
