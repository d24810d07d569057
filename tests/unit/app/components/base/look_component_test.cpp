/*
 * Checks that the two tree-wide calls, one for the palette and one for the animation switch, reach
 * components below the widget they are given. Each test builds a small widget tree, calls on the
 * root and looks at the nested component.
 */
#include <QTest>

#include <gtest/gtest.h>

#include "app/components/base/look_component.h"
#include "app/components/brand/brand_wordmark.h"
#include "app/components/buttons/pill_button.h"
#include "app/components/glass/glass_container.h"
#include "unit/app/components/look_components.h"

namespace pictavo {
namespace {

using look_test::LookComponents;

TEST_F(LookComponents, PalettePushReachesNestedComponents) {
    QWidget root;
    auto* glass = new GlassContainer(PictavoPalette::light(), &root);
    // A child of the glass, not of the root, so the push has to go down two levels.
    auto* mark = new BrandWordmark(PictavoPalette::light(), 15, glass);
    applyPictavoPalette(&root, PictavoPalette::dark());
    EXPECT_EQ(glass->pictavoPalette(), PictavoPalette::dark());
    EXPECT_EQ(mark->pictavoPalette(), PictavoPalette::dark());
}

TEST_F(LookComponents, AnimationSwitchReachesNestedButtons) {
    QWidget root;
    auto* pill = new PillButton(
        PictavoPalette::light(), PillButton::Options{"Go", std::nullopt, true, true}, [] {}, &root);
    pill->resize(pill->sizeHint());
    root.show();
    setAnimationsEnabledIn(&root, false);
    EXPECT_FALSE(pill->animationsEnabled());
    QTest::mousePress(pill, Qt::LeftButton, {}, pill->pillRect().center());
    EXPECT_FALSE(anyAnimating(&root));
    // Lets the button up, so that the next press is a fresh one.
    QTest::mouseRelease(pill, Qt::LeftButton, {}, pill->pillRect().center());
    setAnimationsEnabledIn(&root, true);
    QTest::mousePress(pill, Qt::LeftButton, {}, pill->pillRect().center());
    EXPECT_TRUE(anyAnimating(&root));
    // The press animation is still running here, so switching off must also end what has already
    // begun.
    setAnimationsEnabledIn(&root, false);
    EXPECT_FALSE(anyAnimating(&root));
}

}  // namespace
}  // namespace pictavo
