#pragma once

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <cstdint>

namespace pictavo {

// A colour in the HSV model: hue in degrees 0..360, saturation, value and alpha 0..1.
struct HsvColor {
    double hue = 0;
    double saturation = 0;
    double value = 0;
    double alpha = 1;

    friend bool operator==(const HsvColor&, const HsvColor&) = default;
};

// The standard conversion from 0xAARRGGBB; a grey gets hue 0, alpha is carried over.
HsvColor hsvFromArgb(std::uint32_t argb);
// Back to 0xAARRGGBB, each channel rounded to the nearest step. Hue 360 is the same red as 0.
std::uint32_t argbFromHsv(const HsvColor& hsv);

// "#RRGGBB" in upper-case hexadecimal; alpha is not shown.
QString colorCode(std::uint32_t argb);

// A pointer at `position` inside a saturation/value area of `size`: saturation grows to the
// right, value to the top; positions outside pin the values at their limits. Hue and alpha stay.
HsvColor pickSaturationValue(const HsvColor& hsv, QPointF position, QSizeF size);

// The width of the hue strip the pointer is measured against.
inline constexpr double kHueStripWidth = 248;
// A pointer at `position` on the hue strip: hue runs from 0 at the left end to 360 at the right.
HsvColor pickHue(const HsvColor& hsv, QPointF position);

}  // namespace pictavo
