#pragma once

#include <vector>

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QPointF>
#include <QString>

#include "app/theme/pictavo_palette.h"

class QPainter;

namespace pictavo {

inline const QString kBaseFamily = QStringLiteral("Urbanist");
inline const QString kDisplayFamily = QStringLiteral("Outfit");

// A text style: family, size in logical pixels, weight on the 100..900
// scale, letter spacing in pixels, colour, and a line height as a multiple of the size (0: the
// font's own).
struct TextStyle {
    QString family = kBaseFamily;
    double size = 14;
    int weight = 400;
    double letterSpacing = 0;
    QColor color;
    double height = 0;

    // The font for QPainter / QFontMetrics (pixel size, absolute letter spacing).
    QFont font() const;
    // The line box height: size × height when a height is set, else the font's line spacing.
    double lineHeight() const;

    TextStyle withColor(const QColor& c) const {
        TextStyle s = *this;
        s.color = c;
        return s;
    }
    TextStyle withSize(double px) const {
        TextStyle s = *this;
        s.size = px;
        return s;
    }
    TextStyle withWeight(int w) const {
        TextStyle s = *this;
        s.weight = w;
        return s;
    }

    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

// Small capitals labels above sections: "Outfit" 11, weight 600, letter spacing 1.6, `accent`.
TextStyle eyebrow(const PictavoPalette& palette);

// One box shadow, as the toolkit's BoxShadow: colour, offset, blur radius, spread.
struct BoxShadow {
    QColor color;
    QPointF offset;
    double blurRadius = 0;
    double spreadRadius = 0;

    friend bool operator==(const BoxShadow&, const BoxShadow&) = default;
};

// Exactly one shadow: `color` with its opacity replaced by `alpha` (0..1), blur `blurRadius`,
// offset and spread zero.
std::vector<BoxShadow> glow(const QColor& color, double alpha, double blurRadius);

// Paints `shadow` for a shape (grown by the spread, moved by the offset, blurred with the
// toolkit's sigma for the blur radius), behind whatever is painted after it.
void paintBoxShadow(QPainter& painter, const QPainterPath& shape, const BoxShadow& shadow);

// How far a shadow reaches beyond its shape (for update rectangles and margins).
double shadowExtent(const BoxShadow& shadow);

}  // namespace pictavo
