/*
 * Checks a text link's label style, its width with padding, and that a click on it runs the
 * callback.
 */
#include <cmath>

#include <QTest>

#include <gtest/gtest.h>

#include "app/components/buttons/text_link_button.h"
#include "unit/app/components/look_components.h"

namespace pictavo {
namespace {

using look_test::LookComponents;

TEST_F(LookComponents, TextLinkHasItsPaddingAndCallsOnTap) {
    int taps = 0;
    TextLinkButton link(PictavoPalette::light(), TextLinkButton::Options{"Quit Pictavo"},
                        [&] { ++taps; });
    // The style comes from the link itself, so the width below is measured with the font it really
    // uses.
    const TextStyle style = link.labelStyle();
    EXPECT_EQ(style.family, QStringLiteral("Urbanist"));
    EXPECT_EQ(style.size, 12);
    EXPECT_EQ(style.weight, 500);
    EXPECT_EQ(style.color, PictavoPalette::light().textMuted());
    const double text = QFontMetricsF(style.font()).horizontalAdvance("Quit Pictavo");
    // The text is rounded up to whole pixels, then 20 px of horizontal padding are added for both
    // sides together.
    EXPECT_EQ(link.sizeHint().width(), static_cast<int>(std::ceil(text)) + 20);
    link.resize(link.sizeHint());
    link.show();
    QTest::mouseClick(&link, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
}

}  // namespace
}  // namespace pictavo
