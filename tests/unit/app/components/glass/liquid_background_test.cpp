/*
 * Compares the painted background with a gradient computed in the test, and checks that the
 * painted layer is kept until the theme changes. Images are grabbed to force painting, and
 * layerBuilds() tells whether a paint made the layer anew or reused it.
 */
#include <QTest>

#include <gtest/gtest.h>

#include "app/components/glass/liquid_background.h"
#include "unit/app/components/look_components.h"

namespace pictavo {
namespace {

using look_test::colorDistance;
using look_test::expectedGradient;
using look_test::grabImage;
using look_test::LookComponents;
using look_test::snapshot;

TEST_F(LookComponents, LiquidBackgroundPaintsTheTextsGradient) {
    for (const bool dark : {false, true}) {
        LiquidBackground background(PictavoPalette::forDark(dark));
        background.resize(480, 460);
        const QImage image = grabImage(background);
        snapshot(image, dark ? QStringLiteral("liquid_dark") : QStringLiteral("liquid_light"));
        // Covers the four corners, the centre and two more points; half a pixel is added because
        // colours are compared at pixel centres.
        for (const QPoint p : {QPoint(345, 55), QPoint(0, 0), QPoint(479, 0), QPoint(0, 459),
                               QPoint(479, 459), QPoint(240, 230), QPoint(100, 300)}) {
            EXPECT_LE(colorDistance(
                          image.pixelColor(p),
                          expectedGradient(dark, QSizeF(480, 460), QPointF(p) + QPointF(0.5, 0.5))),
                      2)
                << (dark ? "dark " : "light ") << p.x() << "," << p.y();
        }
    }
}

TEST_F(LookComponents, LiquidBackgroundLaysItsChildOverAtFullSizeAndKeepsItsLayer) {
    LiquidBackground background(PictavoPalette::light());
    auto* child = new QWidget;
    background.setChild(child);
    background.resize(300, 200);
    background.show();
    EXPECT_EQ(child->parentWidget(), &background);
    EXPECT_EQ(child->geometry(), QRect(0, 0, 300, 200));

    grabImage(background);
    EXPECT_EQ(background.layerBuilds(), 1);
    // Repaints the content over an unchanged gradient, so the counter has to stay at 1.
    child->update();
    grabImage(background);
    EXPECT_EQ(background.layerBuilds(), 1) << "content changes must not repaint the gradient";
    background.setPictavoPalette(PictavoPalette::dark());
    grabImage(background);
    EXPECT_EQ(background.layerBuilds(), 2);
    background.resize(320, 200);
    // The child follows a later resize too, not just the size it was first laid out with.
    EXPECT_EQ(child->geometry(), QRect(0, 0, 320, 200));
}

TEST_F(LookComponents, LiquidBackgroundSwitchLeavesNoPixelOfTheOldTheme) {
    LiquidBackground background(PictavoPalette::light());
    background.resize(240, 200);
    // Paints the light theme first, so that a layer wrongly kept across the switch would show up
    // below.
    grabImage(background);
    background.setPictavoPalette(PictavoPalette::dark());
    const QImage image = grabImage(background);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // Every light stop is brighter than 190 in each channel; every dark one below 80.
            ASSERT_LT(image.pixelColor(x, y).lightness(), 80) << x << "," << y;
        }
    }
}

}  // namespace
}  // namespace pictavo
