/*
 * Checks the glass panel's pixels, the layout of its child and when its blurred backdrop is
 * rebuilt. Every test places a panel on a gradient background of known size, so expected colours
 * can be computed and compared with a grabbed image within a small tolerance. Grabbing also
 * paints, which is what moves the build counter.
 */
#include <gtest/gtest.h>

#include "app/components/glass/glass_container.h"
#include "app/components/glass/liquid_background.h"
#include "app/theme/image_effects.h"
#include "unit/app/components/look_components.h"

namespace pictavo {
namespace {

using look_test::colorDistance;
using look_test::expectedGradient;
using look_test::grabImage;
using look_test::LookComponents;
using look_test::over;
using look_test::snapshot;

// The background is the panel's parent and deletes it, so the raw pointer is valid as long as the
// scene. The panel covers x 100 to 299 and y 80 to 219, with its middle at (200, 150).
struct GlassScene {
    explicit GlassScene(const PictavoPalette& palette,
                        GlassContainer::Options options = {20, {}, 14})
        : background(palette) {
        background.resize(400, 300);
        glass = new GlassContainer(palette, options, &background);
        glass->setGeometry(100, 80, 200, 140);
    }
    LiquidBackground background;
    GlassContainer* glass;
};

TEST_F(LookComponents, GlassTintsTheSaturatedBlurredBackdrop) {
    for (const bool dark : {false, true}) {
        const PictavoPalette palette = PictavoPalette::forDark(dark);
        GlassScene scene(palette);
        const QImage image = grabImage(scene.background);
        snapshot(image, dark ? QStringLiteral("glass_dark") : QStringLiteral("glass_light"));
        // In the middle the gradient is nearly flat, so blurring changes little: the panel is the
        // saturated gradient under the tint.
        const QPoint middle(200, 150);
        QImage behind(1, 1, QImage::Format_ARGB32_Premultiplied);
        // The gradient is sampled at the pixel's centre, hence the added halves.
        behind.setPixelColor(0, 0, expectedGradient(dark, QSizeF(400, 300), QPointF(200.5, 150.5)));
        applyColorMatrix(behind, saturationMatrix(kGlassSaturation));
        const QColor expected = over(palette.glassTint(), behind.pixelColor(0, 0));
        EXPECT_LE(colorDistance(image.pixelColor(middle), expected), 3);
        // The 1-px hairline border along the top edge, away from the corners.
        const QColor borderBehind = image.pixelColor(200, 81);
        EXPECT_LE(colorDistance(image.pixelColor(200, 80), over(palette.hairline(), borderBehind)),
                  3);
        // Outside the rounded corner: the plain background.
        EXPECT_LE(colorDistance(image.pixelColor(101, 81),
                                expectedGradient(dark, QSizeF(400, 300), QPointF(101.5, 81.5))),
                  2);
    }
}

TEST_F(LookComponents, GlassChildSitsAgainstTheBorderWithoutInset) {
    struct Hinted : QWidget {
        QSize sizeHint() const override { return QSize(50, 40); }
    };
    GlassScene plain(PictavoPalette::light());
    auto* child = new Hinted;
    plain.glass->setChild(child);
    plain.background.show();
    EXPECT_EQ(child->geometry(), QRect(0, 0, 200, 140));
    EXPECT_EQ(plain.glass->sizeHint(), QSize(50, 40));

    GlassScene inset(PictavoPalette::light(),
                     GlassContainer::Options{20, QMargins(32, 22, 32, 22), 14});
    auto* inner = new Hinted;
    inset.glass->setChild(inner);
    inset.background.show();
    // The margins take 32 + 32 from the width and 22 + 22 from the height: 200 - 64 = 136 and 140
    // - 44 = 96. The size hint adds the same sums to the child's.
    EXPECT_EQ(inner->geometry(), QRect(32, 22, 136, 96));
    EXPECT_EQ(inset.glass->sizeHint(), QSize(50 + 64, 40 + 44));
}

TEST_F(LookComponents, GlassFiltersItsBackdropOnlyWhenSomethingChanged) {
    GlassScene scene(PictavoPalette::light());
    grabImage(scene.background);
    EXPECT_EQ(scene.glass->backdropBuilds(), 1);
    // Forces a repaint with nothing changed, which has to reuse the stored backdrop.
    scene.glass->update();
    grabImage(scene.background);
    EXPECT_EQ(scene.glass->backdropBuilds(), 1);
    // A moved panel covers another part of the gradient, so its old backdrop no longer fits.
    scene.glass->move(110, 80);
    grabImage(scene.background);
    EXPECT_EQ(scene.glass->backdropBuilds(), 2);
    scene.background.setPictavoPalette(PictavoPalette::dark());
    // Background and panel both change before the next paint, yet this must cost one build and not
    // two.
    scene.glass->setPictavoPalette(PictavoPalette::dark());
    grabImage(scene.background);
    EXPECT_EQ(scene.glass->backdropBuilds(), 3);
}

}  // namespace
}  // namespace pictavo
