#include "app/theme/hsv_color.h"

#include <algorithm>
#include <cmath>

namespace pictavo {
namespace {

double channel(std::uint32_t argb, int shift) {
    return static_cast<double>((argb >> shift) & 0xFFu) / 255.0;
}

std::uint32_t toByte(double unit) {
    return static_cast<std::uint32_t>(std::lround(std::clamp(unit, 0.0, 1.0) * 255.0));
}

double hueOf(double r, double g, double b, double max, double chroma) {
    if (chroma == 0) {
        return 0;
    }
    double hue = 0;
    if (max == r) {
        hue = 60 * std::fmod((g - b) / chroma, 6.0);
    } else if (max == g) {
        hue = 60 * ((b - r) / chroma + 2);
    } else {
        hue = 60 * ((r - g) / chroma + 4);
    }
    return hue < 0 ? hue + 360 : hue;
}

}  // namespace

HsvColor hsvFromArgb(std::uint32_t argb) {
    const double r = channel(argb, 16);
    const double g = channel(argb, 8);
    const double b = channel(argb, 0);
    const double max = std::max({r, g, b});
    const double chroma = max - std::min({r, g, b});
    HsvColor hsv;
    hsv.hue = hueOf(r, g, b, max, chroma);
    hsv.saturation = max == 0 ? 0 : chroma / max;
    hsv.value = max;
    hsv.alpha = channel(argb, 24);
    return hsv;
}

std::uint32_t argbFromHsv(const HsvColor& hsv) {
    const double chroma = hsv.value * hsv.saturation;
    const double sector = std::fmod(hsv.hue / 60.0, 6.0);
    const double x = chroma * (1 - std::abs(std::fmod(sector, 2.0) - 1));
    struct Rgb {
        double r, g, b;
    };
    const int index = std::clamp(static_cast<int>(sector), 0, 5);
    const Rgb sectors[6] = {{chroma, x, 0}, {x, chroma, 0}, {0, chroma, x},
                            {0, x, chroma}, {x, 0, chroma}, {chroma, 0, x}};
    const Rgb rgb = sectors[index];
    const double m = hsv.value - chroma;
    return toByte(hsv.alpha) << 24 | toByte(rgb.r + m) << 16 | toByte(rgb.g + m) << 8 |
           toByte(rgb.b + m);
}

QString colorCode(std::uint32_t argb) {
    return QStringLiteral("#%1").arg(argb & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
}

HsvColor pickSaturationValue(const HsvColor& hsv, QPointF position, QSizeF size) {
    HsvColor picked = hsv;
    picked.saturation = std::clamp(position.x() / size.width(), 0.0, 1.0);
    picked.value = 1 - std::clamp(position.y() / size.height(), 0.0, 1.0);
    return picked;
}

HsvColor pickHue(const HsvColor& hsv, QPointF position) {
    HsvColor picked = hsv;
    picked.hue = std::clamp(position.x() / kHueStripWidth, 0.0, 1.0) * 360;
    return picked;
}

}  // namespace pictavo
