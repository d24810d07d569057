#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <QColor>
#include <QDir>
#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include "app/theme/fonts.h"

namespace pictavo::look_test {

// The widget as the screen would show it, at device pixel ratio 1.
inline QImage grabImage(QWidget& widget) {
    if (!widget.testAttribute(Qt::WA_WState_Polished)) {
        widget.ensurePolished();
    }
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Saves `image` as NAME.png in $PICTAVO_SNAPSHOT_DIR when that is set (for looking at them).
inline void snapshot(const QImage& image, const QString& name) {
    const QByteArray dir = qgetenv("PICTAVO_SNAPSHOT_DIR");
    if (!dir.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(dir));
        image.save(QString::fromLocal8Bit(dir) + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
}

// Largest difference of the red, green and blue channels.
inline int colorDistance(QColor a, QColor b) {
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                     std::abs(a.blue() - b.blue())});
}

// `top` composited over the opaque `bottom` (straight alpha).
inline QColor over(QColor top, QColor bottom) {
    const double a = top.alphaF();
    return QColor::fromRgbF(static_cast<float>(top.redF() * a + bottom.redF() * (1 - a)),
                            static_cast<float>(top.greenF() * a + bottom.greenF() * (1 - a)),
                            static_cast<float>(top.blueF() * a + bottom.blueF() * (1 - a)));
}

// The text's gradient, computed independently: centre at 72 % across and 12 % down, radius 1.3
// times the shorter side, stops 0, 0.55, 1, clamped beyond the last stop.
inline QColor expectedGradient(bool dark, QSizeF size, QPointF at) {
    const QColor s0 = QColor::fromRgba(dark ? 0xFF063947 : 0xFFC2E1F6);
    const QColor s1 = QColor::fromRgba(dark ? 0xFF04141A : 0xFFEEF6FC);
    const QColor s2 = QColor::fromRgba(dark ? 0xFF020C0F : 0xFFDDEEFA);
    const QPointF centre(size.width() * 0.72, size.height() * 0.12);
    const double radius = 1.3 * std::min(size.width(), size.height());
    const double t = std::min(1.0, std::hypot(at.x() - centre.x(), at.y() - centre.y()) / radius);
    const auto mix = [](QColor a, QColor b, double f) {
        return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * f),
                                static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * f),
                                static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * f));
    };
    return t <= 0.55 ? mix(s0, s1, t / 0.55) : mix(s1, s2, (t - 0.55) / 0.45);
}

// Pixels of `image` inside `area` that are within `tolerance` of `colour`.
inline int countNear(const QImage& image, QRect area, QColor colour, int tolerance = 10) {
    int n = 0;
    area = area.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            n += colorDistance(image.pixelColor(x, y), colour) <= tolerance;
        }
    }
    return n;
}

// How close the pixel of `area` nearest to `colour` comes to it (thin text seldom reaches its
// colour in more than a few pixels).
inline int nearest(const QImage& image, QRect area, QColor colour) {
    int best = 255;
    area = area.intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            best = std::min(best, colorDistance(image.pixelColor(x, y), colour));
        }
    }
    return best;
}

// Where `local` of `widget` lies in `screen`'s coordinates (the whole widget by default).
inline QRect inScreen(const QWidget* widget, const QWidget* screen, QRect local) {
    return QRect(widget->mapTo(screen, local.topLeft()), local.size());
}
inline QRect inScreen(const QWidget* widget, const QWidget* screen) {
    return inScreen(widget, screen, widget->rect());
}

// Every test binary that draws text loads the application fonts first.
inline void ensureFonts() {
    static const bool loaded = loadAppFonts();
    (void)loaded;
}

}  // namespace pictavo::look_test
