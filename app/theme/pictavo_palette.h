#pragma once

#include <QColor>
#include <QRgb>

namespace pictavo {

// The palette of the current theme, read by every screen and component. An immutable
// value: the two variants are compile-time constants, and `lerp` builds the in-between values of
// the theme switch animation. Colours are 0xAARRGGBB, exactly as designed.
class PictavoPalette {
public:
    struct Values {
        bool isLight = true;
        QRgb background = 0;
        QRgb surface = 0;
        QRgb textPrimary = 0;
        QRgb textMuted = 0;
        QRgb accent = 0;
        QRgb glassTint = 0;
        QRgb hairline = 0;
        QRgb subtleFill = 0;
        QRgb outline = 0;
        QRgb selectedFill = 0;

        friend constexpr bool operator==(const Values&, const Values&) = default;
    };

    // The fixed brand colours, the same in both variants.
    static constexpr QRgb kBrandPrimary = 0xFF1F97B0;
    static constexpr QRgb kBrandSecondary = 0xFF3FBCC9;
    static constexpr QRgb kBrandInk = 0xFF001122;

    static constexpr Values kLight{
        .isLight = true,
        .background = 0xFFF3F8F9,
        .surface = 0xFFFFFFFF,
        .textPrimary = 0xFF0D2A31,
        .textMuted = 0xFF47606A,
        .accent = 0xFF0F7A90,
        .glassTint = 0x8CFFFFFF,
        .hairline = 0x1F0D2A31,
        .subtleFill = 0x0A0D2A31,
        .outline = 0x330D2A31,
        .selectedFill = 0x140D2A31,
    };
    static constexpr Values kDark{
        .isLight = false,
        .background = 0xFF04141A,
        .surface = 0xFF08161C,
        .textPrimary = 0xFFE2F2F6,
        .textMuted = 0xFF8FB3BC,
        .accent = 0xFF3FBCC9,
        .glassTint = 0x9E06161C,
        .hairline = 0x1AFFFFFF,
        .subtleFill = 0x0DFFFFFF,
        .outline = 0x42FFFFFF,
        .selectedFill = 0x21FFFFFF,
    };

    // The light variant (also what a default-constructed palette is).
    constexpr PictavoPalette() : v_(kLight) {}
    constexpr explicit PictavoPalette(const Values& values) : v_(values) {}

    static PictavoPalette light() { return PictavoPalette(kLight); }
    static PictavoPalette dark() { return PictavoPalette(kDark); }
    static PictavoPalette forDark(bool dark) { return dark ? PictavoPalette::dark() : light(); }

    // Each colour interpolated channel by channel (alpha, red, green, blue, straight, rounded to
    // the nearest integer); `isLight` follows `a` below the halfway point and `b` from it on.
    // `t` is clamped to 0..1, so lerp(a, b, 0) == a and lerp(a, b, 1) == b.
    static PictavoPalette lerp(const PictavoPalette& a, const PictavoPalette& b, double t);
    // What the text's theme switch applies: `a` below the halfway point, `b` from 0.5 on.
    static const PictavoPalette& stepped(const PictavoPalette& a, const PictavoPalette& b,
                                         double t) {
        return t < 0.5 ? a : b;
    }

    const Values& values() const { return v_; }

    bool isLight() const { return v_.isLight; }
    QColor background() const { return QColor::fromRgba(v_.background); }
    QColor surface() const { return QColor::fromRgba(v_.surface); }
    QColor textPrimary() const { return QColor::fromRgba(v_.textPrimary); }
    QColor textMuted() const { return QColor::fromRgba(v_.textMuted); }
    QColor accent() const { return QColor::fromRgba(v_.accent); }
    QColor glassTint() const { return QColor::fromRgba(v_.glassTint); }
    QColor hairline() const { return QColor::fromRgba(v_.hairline); }
    QColor subtleFill() const { return QColor::fromRgba(v_.subtleFill); }
    QColor outline() const { return QColor::fromRgba(v_.outline); }
    QColor selectedFill() const { return QColor::fromRgba(v_.selectedFill); }

    static QColor brandPrimary() { return QColor::fromRgba(kBrandPrimary); }
    static QColor brandSecondary() { return QColor::fromRgba(kBrandSecondary); }
    static QColor brandInk() { return QColor::fromRgba(kBrandInk); }

    // Where this palette lies between the two variants, judged by its background: 0 for the light
    // variant, 1 for the dark one, in between for the palettes that `lerp` builds.
    double darkness() const;
    // A colour that the text fixes per variant (the background gradient, the chip's warning
    // colour): `light` or `dark`, and for in-between palettes the mix at `darkness()`.
    QColor byVariant(QRgb light, QRgb dark) const;

    // Strong text on brand-neutral areas: `textPrimary` in light, white in dark (the headline's
    // first run and the wordmark's first letters).
    QColor headlineInk() const { return byVariant(kLight.textPrimary, 0xFFFFFFFF); }

    friend bool operator==(const PictavoPalette& a, const PictavoPalette& b) {
        return a.v_ == b.v_;
    }

private:
    Values v_;
};

// A palette colour named by its role, for components whose colour is given by their owner and must
// follow the palette when it changes.
enum class PaletteRole {
    background,
    surface,
    textPrimary,
    textMuted,
    accent,
    glassTint,
    hairline,
    subtleFill,
    outline,
    selectedFill,
    brandPrimary,
    brandSecondary,
    brandInk,
};

QColor colorFor(const PictavoPalette& palette, PaletteRole role);

// The colour `t` of the way from `from` to `to` (each channel, alpha included; t clamped to 0..1).
QColor lerpColor(const QColor& from, const QColor& to, double t);

}  // namespace pictavo
