/*
 * Checks the pill button's size, painting, input and ripple. A filled pill's widget is larger than
 * the visible pill because it includes margins for the shadow, so the tests place it with
 * setPillGeometry and aim clicks through pillRect instead of the widget's own rectangle. Painting
 * tests put the pill on a LiquidBackground and compare single pixels with colours computed
 * separately. The ripple tests depend on the order of press, release and animation switch, since
 * each step starts from the state the last one left.
 */
#include <cmath>

#include <QTest>

#include <gtest/gtest.h>

#include "app/components/buttons/pill_button.h"
#include "app/components/glass/liquid_background.h"
#include "app/theme/icons.h"
#include "unit/app/components/look_components.h"

namespace pictavo {
namespace {

using look_test::colorDistance;
using look_test::expectedGradient;
using look_test::grabImage;
using look_test::LookComponents;
using look_test::over;
using look_test::snapshot;

TEST_F(LookComponents, PillSizesFollowTheText) {
    const PictavoPalette palette = PictavoPalette::light();
    PillButton plain(palette, PillButton::Options{"Capture region", std::nullopt, false, false});
    PillButton icon(palette, PillButton::Options{"Capture region", icons::crop, false, false});
    PillButton compact(palette, PillButton::Options{"Capture region", icons::crop, true, false});
    // Has to equal the normal pill's label style, letter spacing included, because the expected
    // widths below are measured with it.
    const TextStyle normalLabel{
        .family = "Urbanist", .size = 15, .weight = 600, .letterSpacing = 0.2, .color = {}};
    const double textWidth = QFontMetricsF(normalLabel.font()).horizontalAdvance("Capture region");
    // 28 is the horizontal padding on each side. A text of 103.4 px gives 104 + 56 = 160; with the
    // icon, 129.4 rounds up to 130 and gives 186.
    EXPECT_EQ(plain.pillSize().width(), static_cast<int>(std::ceil(textWidth)) + 2 * 28);
    // The icon (18) and its 8-px gap come before the label; nothing without an icon.
    EXPECT_EQ(icon.pillSize().width(), static_cast<int>(std::ceil(textWidth + 18 + 8)) + 2 * 28);
    // The icon height plus 15 px above and below, 48 in all, is a lower bound, as the line of text
    // may be taller.
    EXPECT_GE(icon.pillSize().height(), 18 + 2 * 15);
    EXPECT_LT(compact.pillSize().height(), icon.pillSize().height());
    EXPECT_EQ(PillButton::metricsFor(true).paddingH, 16);
    EXPECT_EQ(PillButton::metricsFor(true).paddingV, 8);
    EXPECT_EQ(PillButton::metricsFor(true).iconSize, 15);
    EXPECT_EQ(PillButton::metricsFor(true).labelSize, 13);
    EXPECT_EQ(PillButton::metricsFor(false).iconSize, 18);
    EXPECT_EQ(PillButton::metricsFor(false).labelSize, 15);
}

TEST_F(LookComponents, FilledPillIsTheBrandGradientWithItsShadowBelow) {
    LiquidBackground background(PictavoPalette::light());
    background.resize(400, 240);
    auto* pill = new PillButton(
        PictavoPalette::light(), PillButton::Options{"Capture region", icons::crop, false, false},
        [] {}, &background);
    const QRect at(100, 60, pill->pillSize().width(), pill->pillSize().height());
    pill->setPillGeometry(at);
    // setPillGeometry takes the visible pill's rectangle and grows the widget around it; taking
    // the shadow margins off again must give back exactly what was asked for.
    EXPECT_EQ(pill->geometry().marginsRemoved(pill->shadowMargins()), at);
    EXPECT_EQ(pill->mapToParent(pill->pillRect().topLeft()), at.topLeft());
    const QImage image = grabImage(background);
    snapshot(image, QStringLiteral("pill_filled"));
    // Left end close to brandPrimary, right end close to brandSecondary.
    const int y = at.center().y();
    // Sampled 6 px in from each end at mid-height, where the pill is solid and the gradient has
    // hardly left its end colour.
    EXPECT_LE(colorDistance(image.pixelColor(at.left() + 6, y), PictavoPalette::brandPrimary()),
              12);
    EXPECT_LE(colorDistance(image.pixelColor(at.right() - 6, y), PictavoPalette::brandSecondary()),
              12);
    // The shadow darkens the background below the pill, not above it.
    const QPoint below(at.center().x(), at.bottom() + 12);
    const QPoint above(at.center().x(), at.top() - 12);
    // The background's colour as if no pill were there. The half pixel moves from the pixel's
    // corner to its centre, where the gradient is sampled.
    const QColor plainBelow =
        expectedGradient(false, QSizeF(400, 240), QPointF(below) + QPointF(0.5, 0.5));
    const QColor plainAbove =
        expectedGradient(false, QSizeF(400, 240), QPointF(above) + QPointF(0.5, 0.5));
    // Both points are 12 px from the pill, so a shadow without a downward offset would darken them
    // alike and fail one of the two checks.
    EXPECT_GT(colorDistance(image.pixelColor(below), plainBelow), 20);
    EXPECT_LE(colorDistance(image.pixelColor(above), plainAbove), 6);
}

TEST_F(LookComponents, GlassPillHasTheOutlineAndTextPrimaryLabel) {
    const PictavoPalette palette = PictavoPalette::dark();
    LiquidBackground background(palette);
    background.resize(300, 120);
    auto* pill = new PillButton(
        palette, PillButton::Options{"Record", icons::videocam, false, true}, [] {}, &background);
    // A glass pill casts no shadow, so its widget and its visible pill coincide, and geometry()
    // can be used directly below.
    EXPECT_TRUE(pill->shadowMargins().isNull());
    pill->setPillGeometry(QRect(QPoint(40, 30), pill->pillSize()));
    const QImage image = grabImage(background);
    snapshot(image, QStringLiteral("pill_glass"));
    const QRect r = pill->geometry();
    const QPoint top(r.center().x(), r.top());
    // Two pixels above the pill lies bare background, close enough to stand for what is under the
    // translucent outline.
    const QColor behind = image.pixelColor(r.center().x(), r.top() - 2);
    EXPECT_LE(colorDistance(image.pixelColor(top), over(palette.outline(), behind)), 12);
    // Some label pixels are close to textPrimary.
    bool found = false;
    // Scans the middle row and stops at the first match; the wide tolerance accepts strokes that
    // are blended with the glass.
    for (int x = r.left(); x < r.right() && !found; ++x) {
        found = colorDistance(image.pixelColor(x, r.center().y()), palette.textPrimary()) < 40;
    }
    EXPECT_TRUE(found);
}

TEST_F(LookComponents, PillTapRunsOnTapAndOnlyInsideThePill) {
    LiquidBackground background(PictavoPalette::light());
    background.resize(400, 240);
    int taps = 0;
    auto* pill = new PillButton(
        PictavoPalette::light(), PillButton::Options{"Capture region", icons::crop, false, false},
        [&] { ++taps; }, &background);
    pill->setPillGeometry(QRect(QPoint(100, 60), pill->pillSize()));
    background.show();
    QTest::mouseClick(pill, Qt::LeftButton, {}, pill->pillRect().center());
    EXPECT_EQ(taps, 1);
    // In the shadow's margin the press is not the pill's.
    QTest::mouseClick(pill, Qt::LeftButton, {}, QPoint(2, pill->height() - 3));
    // The point is inside the widget but outside pillRect, so it would count as a tap if the whole
    // widget took clicks.
    EXPECT_EQ(taps, 1);
    // Keyboard: space on the focused pill.
    pill->setFocus();
    QTest::keyClick(pill, Qt::Key_Space);
    EXPECT_EQ(taps, 2);
    // Even a pill that takes clicks keeps the arrow and does not switch to a pointing hand.
    EXPECT_EQ(pill->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(LookComponents, PillWithoutOnTapNeitherRipplesNorCalls) {
    PillButton pill(PictavoPalette::light(),
                    PillButton::Options{"Capture region", std::nullopt, false, false});
    // No layout sizes this parentless pill, so it gets its hinted size by hand; pillRect is read
    // from it afterwards.
    pill.resize(pill.sizeHint());
    pill.show();
    EXPECT_FALSE(pill.isInteractive());
    const QImage before = grabImage(pill);
    QTest::mousePress(&pill, Qt::LeftButton, {}, pill.pillRect().center());
    EXPECT_FALSE(pill.isPressed());
    EXPECT_FALSE(pill.isAnimating());
    // Grabbed while the button is still held down, so neither a pressed look nor a ripple may
    // change a single pixel.
    EXPECT_EQ(grabImage(pill), before);
    QTest::mouseRelease(&pill, Qt::LeftButton, {}, pill.pillRect().center());
    EXPECT_EQ(pill.focusPolicy(), Qt::NoFocus);
}

TEST_F(LookComponents, RippleRunsOnlyWhileAnimationsAreEnabled) {
    int taps = 0;
    PillButton pill(PictavoPalette::light(),
                    PillButton::Options{"Capture region", icons::crop, false, true},
                    [&] { ++taps; });
    pill.resize(pill.sizeHint());
    pill.show();
    const QPoint centre = pill.pillRect().center();

    QTest::mousePress(&pill, Qt::LeftButton, {}, centre);
    EXPECT_TRUE(pill.isAnimating());
    QTest::mouseRelease(&pill, Qt::LeftButton, {}, centre);
    EXPECT_EQ(taps, 1);
    // The ripple outlives the release and ends by itself; waiting for it means that the next part
    // starts with nothing running.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !pill.isAnimating(); }, 2000));

    pill.setAnimationsEnabled(false);
    QTest::mousePress(&pill, Qt::LeftButton, {}, centre);
    // The switch affects the ripple alone: pressing and tapping still work without it.
    EXPECT_TRUE(pill.isPressed());
    EXPECT_FALSE(pill.isAnimating()) << "no animation may run while disabled";
    QTest::mouseRelease(&pill, Qt::LeftButton, {}, centre);
    EXPECT_EQ(taps, 2);
    EXPECT_FALSE(pill.isAnimating());

    // Disabling in the middle of a ripple stops it; so does hiding.
    pill.setAnimationsEnabled(true);
    QTest::mousePress(&pill, Qt::LeftButton, {}, centre);
    EXPECT_TRUE(pill.isAnimating());
    pill.setAnimationsEnabled(false);
    EXPECT_FALSE(pill.isAnimating());
    // Ends the held press, so that the press after enabling animations again is a new one that can
    // start its own ripple.
    QTest::mouseRelease(&pill, Qt::LeftButton, {}, centre);
    pill.setAnimationsEnabled(true);
    QTest::mousePress(&pill, Qt::LeftButton, {}, centre);
    EXPECT_TRUE(pill.isAnimating());
    pill.hide();
    EXPECT_FALSE(pill.isAnimating());
}

}  // namespace
}  // namespace pictavo
