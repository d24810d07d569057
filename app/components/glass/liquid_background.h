#pragma once

#include <QImage>
#include <QPointer>
#include <QRadialGradient>
#include <QWidget>

#include "app/components/base/themed.h"
#include "app/components/glass/backdrop.h"

namespace pictavo {

// The soft radial-gradient backdrop of every window screen: fills its whole area and
// lays its child over it at full size. The gradient is painted once per size and palette into a
// layer of its own, so changes of the content above it cost no gradient repaint. It is static:
// nothing here animates.
class LiquidBackground : public ThemedWidget, public BackdropProvider {
    Q_OBJECT

public:
    explicit LiquidBackground(const PictavoPalette& palette, QWidget* parent = nullptr);

    // Lays `child` over the gradient at full size (the background takes ownership; a previous
    // child is deleted).
    void setChild(QWidget* child);
    QWidget* child() const { return child_; }

    // The gradient for an area of `size`: centre at alignment (0.44, -0.76), radius 1.3 times the
    // shorter side, stops 0, 0.55 and 1 in the variant's colours, padded beyond the last stop.
    static QRadialGradient gradientFor(const PictavoPalette& palette, const QSizeF& size);
    struct Stops {
        QRgb first;
        QRgb middle;
        QRgb last;
    };
    static constexpr Stops kLightStops{0xFFC2E1F6, 0xFFEEF6FC, 0xFFDDEEFA};
    static constexpr Stops kDarkStops{0xFF063947, 0xFF04141A, 0xFF020C0F};

    void paintBackdrop(QPainter& painter, const QRectF& rect) const override;
    quint64 backdropVersion() const override;

    // How many times the gradient layer was painted (for tests of the layer).
    int layerBuilds() const { return layerBuilds_; }

protected:
    void paletteChanged() override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    QPointer<QWidget> child_;
    QImage layer_;
    int layerBuilds_ = 0;
};

}  // namespace pictavo
