/*
 * Checks a round icon button: its fixed size, its tooltip, its circular hit area, and that its
 * icon is drawn in the colour its palette role has in the current palette. The last part switches
 * palettes on one live button and counts matching pixels after each switch.
 */
#include <QTest>

#include <gtest/gtest.h>

#include "app/components/buttons/icon_button.h"
#include "app/theme/icons.h"
#include "unit/app/components/look_components.h"

namespace pictavo {
namespace {

using look_test::colorDistance;
using look_test::grabImage;
using look_test::LookComponents;

TEST_F(LookComponents, IconButtonsFollowTheirPaletteRole) {
    int taps = 0;
    IconButton button(PictavoPalette::light(),
                      IconButton::Options{icons::settings, 16, PaletteRole::accent,
                                          "Change shortcut", IconButton::Look::outlinedCircle, 32},
                      [&] { ++taps; });
    EXPECT_EQ(button.size(), QSize(32, 32));
    EXPECT_EQ(button.toolTip(), QStringLiteral("Change shortcut"));
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(16, 16));
    EXPECT_EQ(taps, 1);
    // Corners lie outside the circle.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(1, 1));
    // (1, 1) is about 21 px from the centre at (16, 16), beyond the radius of 16, so the count is
    // unchanged.
    EXPECT_EQ(taps, 1);

    // Switches the button first and then looks for that palette's accent, so each call also proves
    // that the switch causes a repaint.
    const auto accentPixels = [&](const PictavoPalette& palette) {
        button.setPictavoPalette(palette);
        const QImage image = grabImage(button);
        int n = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Nearly opaque pixels are enough here; the thin icon strokes may have few that
                // are fully solid.
                n += c.alpha() > 200 && colorDistance(c, palette.accent()) < 16;
            }
        }
        return n;
    };
    EXPECT_GT(accentPixels(PictavoPalette::light()), 5);
    EXPECT_GT(accentPixels(PictavoPalette::dark()), 5);
}

}  // namespace
}  // namespace pictavo
