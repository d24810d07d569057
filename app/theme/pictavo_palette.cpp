/*
 * Computes the colours between the light and dark themes and looks palette colours up by role.
 * lerp blends two palettes field by field. darkness goes the other way and recovers a palette's
 * position from its background, which byVariant then uses to mix a pair of colours that the
 * palette itself does not hold. All the mixing ends in lerpArgb, which expects t within 0 to 1.
 */
#include "app/theme/pictavo_palette.h"

#include <algorithm>
#include <cmath>

namespace pictavo {
namespace {

QRgb lerpArgb(QRgb a, QRgb b, double t) {
    // Rounds only the final value: from 243 to 4 at t = 0.5 gives 123.5, so 124.
    const auto channel = [t](int x, int y) {
        return static_cast<int>(std::lround(x + (y - x) * t));
    };
    return qRgba(channel(qRed(a), qRed(b)), channel(qGreen(a), qGreen(b)),
                 channel(qBlue(a), qBlue(b)), channel(qAlpha(a), qAlpha(b)));
}

}  // namespace

PictavoPalette PictavoPalette::lerp(const PictavoPalette& a, const PictavoPalette& b, double t) {
    // NaN is replaced first, because std::clamp would pass it through to the rounding.
    t = std::clamp(std::isnan(t) ? 0.0 : t, 0.0, 1.0);
    const Values& x = a.v_;
    const Values& y = b.v_;
    return PictavoPalette(Values{
        .isLight = t < 0.5 ? x.isLight : y.isLight,
        .background = lerpArgb(x.background, y.background, t),
        .surface = lerpArgb(x.surface, y.surface, t),
        .textPrimary = lerpArgb(x.textPrimary, y.textPrimary, t),
        .textMuted = lerpArgb(x.textMuted, y.textMuted, t),
        .accent = lerpArgb(x.accent, y.accent, t),
        .glassTint = lerpArgb(x.glassTint, y.glassTint, t),
        .hairline = lerpArgb(x.hairline, y.hairline, t),
        .subtleFill = lerpArgb(x.subtleFill, y.subtleFill, t),
        .outline = lerpArgb(x.outline, y.outline, t),
        .selectedFill = lerpArgb(x.selectedFill, y.selectedFill, t),
    });
}

double PictavoPalette::darkness() const {
    if (v_ == kLight) {
        return 0.0;
    }
    if (v_ == kDark) {
        return 1.0;
    }
    // Project the background onto the segment from the light to the dark background.
    const QRgb from = kLight.background;
    const QRgb to = kDark.background;
    const double d[3] = {double(qRed(to) - qRed(from)), double(qGreen(to) - qGreen(from)),
                         double(qBlue(to) - qBlue(from))};
    const double p[3] = {double(qRed(v_.background) - qRed(from)),
                         double(qGreen(v_.background) - qGreen(from)),
                         double(qBlue(v_.background) - qBlue(from))};
    // The dot product over the squared length gives the fraction of the way from light to dark.
    // Backgrounds are stored as rounded bytes, so the result is approximate: the halfway blend has
    // p = (-119, -114, -111), giving 79186 / 158834, about 0.4985.
    const double along = p[0] * d[0] + p[1] * d[1] + p[2] * d[2];
    const double length = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    // Palettes can be built from arbitrary values, so a background beyond either end is held to 0
    // or 1.
    return std::clamp(along / length, 0.0, 1.0);
}

QColor PictavoPalette::byVariant(QRgb light, QRgb dark) const {
    const double t = darkness();
    if (t <= 0.0) {
        return QColor::fromRgba(light);
    }
    if (t >= 1.0) {
        return QColor::fromRgba(dark);
    }
    return QColor::fromRgba(lerpArgb(light, dark, t));
}

QColor colorFor(const PictavoPalette& palette, PaletteRole role) {
    // There is no default case, so compilers can warn when a new role is left out. The brand roles
    // ignore the palette passed in.
    switch (role) {
        case PaletteRole::background:
            return palette.background();
        case PaletteRole::surface:
            return palette.surface();
        case PaletteRole::textPrimary:
            return palette.textPrimary();
        case PaletteRole::textMuted:
            return palette.textMuted();
        case PaletteRole::accent:
            return palette.accent();
        case PaletteRole::glassTint:
            return palette.glassTint();
        case PaletteRole::hairline:
            return palette.hairline();
        case PaletteRole::subtleFill:
            return palette.subtleFill();
        case PaletteRole::outline:
            return palette.outline();
        case PaletteRole::selectedFill:
            return palette.selectedFill();
        case PaletteRole::brandPrimary:
            return PictavoPalette::brandPrimary();
        case PaletteRole::brandSecondary:
            return PictavoPalette::brandSecondary();
        case PaletteRole::brandInk:
            return PictavoPalette::brandInk();
    }
    // Reached only when role holds a value outside the enumerators.
    return palette.textPrimary();
}

QColor lerpColor(const QColor& from, const QColor& to, double t) {
    // rgba() gives 8 bits per channel, so any finer precision in the two colours is dropped before
    // mixing.
    return QColor::fromRgba(lerpArgb(from.rgba(), to.rgba(), std::clamp(t, 0.0, 1.0)));
}

}  // namespace pictavo
