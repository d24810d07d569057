/*
 * Tests the look components together, from the backdrop through the glass panels, buttons and
 * wordmark to the window bar and the helpers that walk a widget tree. Most tests build real
 * widgets, grab them into images and compare pixels with colours computed separately, or send
 * mouse and key events and count callbacks. Build counters on the background and the glass show
 * when their cached layers are painted anew. Widgets made with new belong to a parent, which
 * deletes them, while stack objects serve as the roots.
 */
#include <cmath>

#include <QLabel>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "app/components/brand/brand_wordmark.h"
#include "app/components/brand/logo_image.h"
#include "app/components/buttons/icon_button.h"
#include "app/components/buttons/pill_button.h"
#include "app/components/buttons/text_link_button.h"
#include "app/components/glass/app_window_bar.h"
#include "app/components/glass/glass_container.h"
#include "app/components/glass/liquid_background.h"
#include "app/theme/icons.h"
#include "app/theme/image_effects.h"
#include "unit/app/look_test_support.h"

namespace pictavo {
namespace {

using look_test::colorDistance;
using look_test::expectedGradient;
using look_test::grabImage;
using look_test::over;
using look_test::snapshot;

// Loads the fonts before each test, because the expected text widths are measured with the same
// families that the components use.
class LookComponents : public ::testing::Test {
protected:
    void SetUp() override { look_test::ensureFonts(); }
};

// --- LiquidBackground ----------------------------------------------------------------------------

TEST_F(LookComponents, LiquidBackgroundPaintsTheTextsGradient) {
    for (const bool dark : {false, true}) {
        LiquidBackground background(PictavoPalette::forDark(dark));
        background.resize(480, 460);
        const QImage image = grabImage(background);
        snapshot(image, dark ? QStringLiteral("liquid_dark") : QStringLiteral("liquid_light"));
        // The four corners, the centre and two points between them, so that a wrong direction or
        // stop shows up somewhere.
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
    // The child is added before the background has its size, so the geometry below shows that it
    // follows a later resize.
    background.setChild(child);
    background.resize(300, 200);
    background.show();
    EXPECT_EQ(child->parentWidget(), &background);
    EXPECT_EQ(child->geometry(), QRect(0, 0, 300, 200));

    grabImage(background);
    // The gradient is painted into a layer once and reused; the count goes up when that layer has
    // to be built again.
    EXPECT_EQ(background.layerBuilds(), 1);
    child->update();
    grabImage(background);
    EXPECT_EQ(background.layerBuilds(), 1) << "content changes must not repaint the gradient";
    background.setPictavoPalette(PictavoPalette::dark());
    grabImage(background);
    // A new palette makes the stored layer stale, so the next grab builds a second one.
    EXPECT_EQ(background.layerBuilds(), 2);
    background.resize(320, 200);
    EXPECT_EQ(child->geometry(), QRect(0, 0, 320, 200));
}

TEST_F(LookComponents, LiquidBackgroundSwitchLeavesNoPixelOfTheOldTheme) {
    LiquidBackground background(PictavoPalette::light());
    background.resize(240, 200);
    // This grab fills the cached layer with the light gradient; without it there would be nothing
    // old that could shine through after the switch.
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

// --- GlassContainer ------------------------------------------------------------------------------

struct GlassScene {
    // A 400 x 300 background with a 200 x 140 panel at (100, 80), so the centres of both fall on
    // (200, 150). By default the panel has no padding.
    explicit GlassScene(const PictavoPalette& palette,
                        GlassContainer::Options options = {20, {}, 14})
        : background(palette) {
        background.resize(400, 300);
        // The background is the glass panel's parent and deletes it, so the plain pointer stays
        // valid for as long as the scene lives.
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
        // A one-pixel image carries the expected colour through the same matrix function that
        // works on images.
        QImage behind(1, 1, QImage::Format_ARGB32_Premultiplied);
        behind.setPixelColor(0, 0, expectedGradient(dark, QSizeF(400, 300), QPointF(200.5, 150.5)));
        applyColorMatrix(behind, saturationMatrix(kGlassSaturation));
        // The order matters: the backdrop is saturated first and the translucent tint laid over
        // the result.
        const QColor expected = over(palette.glassTint(), behind.pixelColor(0, 0));
        EXPECT_LE(colorDistance(image.pixelColor(middle), expected), 3);
        // The 1-px hairline border along the top edge, away from the corners.
        const QColor borderBehind = image.pixelColor(200, 81);
        // Row 80 is the panel's first row and row 81 lies just inside it, so the hairline over the
        // inner colour must give the edge colour.
        EXPECT_LE(colorDistance(image.pixelColor(200, 80), over(palette.hairline(), borderBehind)),
                  3);
        // Outside the rounded corner: the plain background.
        EXPECT_LE(colorDistance(image.pixelColor(101, 81),
                                expectedGradient(dark, QSizeF(400, 300), QPointF(101.5, 81.5))),
                  2);
    }
}

TEST_F(LookComponents, GlassChildSitsAgainstTheBorderWithoutInset) {
    // A bare QWidget has no valid size hint, so this one supplies 50 x 40 for the container to add
    // its padding to.
    struct Hinted : QWidget {
        QSize sizeHint() const override { return QSize(50, 40); }
    };
    GlassScene plain(PictavoPalette::light());
    auto* child = new Hinted;
    plain.glass->setChild(child);
    plain.background.show();
    // The child fills the panel up to its outer edge; the border takes no space of its own.
    EXPECT_EQ(child->geometry(), QRect(0, 0, 200, 140));
    EXPECT_EQ(plain.glass->sizeHint(), QSize(50, 40));

    GlassScene inset(PictavoPalette::light(),
                     GlassContainer::Options{20, QMargins(32, 22, 32, 22), 14});
    auto* inner = new Hinted;
    inset.glass->setChild(inner);
    inset.background.show();
    // Padding of 32 at the sides and 22 above and below leaves 200 - 64 = 136 by 140 - 44 = 96.
    EXPECT_EQ(inner->geometry(), QRect(32, 22, 136, 96));
    // The hint is the child's plus the padding, 114 x 84, and does not depend on the 200 x 140 the
    // panel has now.
    EXPECT_EQ(inset.glass->sizeHint(), QSize(50 + 64, 40 + 44));
}

TEST_F(LookComponents, GlassFiltersItsBackdropOnlyWhenSomethingChanged) {
    GlassScene scene(PictavoPalette::light());
    grabImage(scene.background);
    EXPECT_EQ(scene.glass->backdropBuilds(), 1);
    // A plain repaint with the same place, size and palette must reuse the filtered backdrop,
    // since blurring it again is costly.
    scene.glass->update();
    grabImage(scene.background);
    EXPECT_EQ(scene.glass->backdropBuilds(), 1);
    // Moving puts a different part of the gradient behind the panel, so the stored backdrop no
    // longer fits.
    scene.glass->move(110, 80);
    grabImage(scene.background);
    EXPECT_EQ(scene.glass->backdropBuilds(), 2);
    // The background and the panel both change before the next grab, yet the count rises by just
    // one: the backdrop is built when painting, not at each change.
    scene.background.setPictavoPalette(PictavoPalette::dark());
    scene.glass->setPictavoPalette(PictavoPalette::dark());
    grabImage(scene.background);
    EXPECT_EQ(scene.glass->backdropBuilds(), 3);
}

// --- PillButton ----------------------------------------------------------------------------------

TEST_F(LookComponents, PillSizesFollowTheText) {
    const PictavoPalette palette = PictavoPalette::light();
    PillButton plain(palette, PillButton::Options{"Capture region", std::nullopt, false, false});
    PillButton icon(palette, PillButton::Options{"Capture region", icons::crop, false, false});
    PillButton compact(palette, PillButton::Options{"Capture region", icons::crop, true, false});
    // The label style is written out again here so that the widths are not checked against the
    // button's own idea of it.
    const TextStyle normalLabel{
        .family = "Urbanist", .size = 15, .weight = 600, .letterSpacing = 0.2, .color = {}};
    const double textWidth = QFontMetricsF(normalLabel.font()).horizontalAdvance("Capture region");
    EXPECT_EQ(plain.pillSize().width(), static_cast<int>(std::ceil(textWidth)) + 2 * 28);
    // The icon (18) and its 8-px gap come before the label; nothing without an icon.
    EXPECT_EQ(icon.pillSize().width(), static_cast<int>(std::ceil(textWidth + 18 + 8)) + 2 * 28);
    EXPECT_GE(icon.pillSize().height(), 18 + 2 * 15);
    EXPECT_LT(compact.pillSize().height(), icon.pillSize().height());
    // The compact pill's measures; all of them are smaller than or equal to what a normal pill
    // uses.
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
    // Names the visible pill alone; the shadow reaches beyond it into the margins of the widget.
    const QRect at(100, 60, pill->pillSize().width(), pill->pillSize().height());
    pill->setPillGeometry(at);
    EXPECT_EQ(pill->geometry().marginsRemoved(pill->shadowMargins()), at);
    // pillRect is in the widget's coordinates, so mapping it to the parent must land on the
    // requested corner.
    EXPECT_EQ(pill->mapToParent(pill->pillRect().topLeft()), at.topLeft());
    const QImage image = grabImage(background);
    snapshot(image, QStringLiteral("pill_filled"));
    // Left end close to brandPrimary, right end close to brandSecondary.
    const int y = at.center().y();
    EXPECT_LE(colorDistance(image.pixelColor(at.left() + 6, y), PictavoPalette::brandPrimary()),
              12);
    EXPECT_LE(colorDistance(image.pixelColor(at.right() - 6, y), PictavoPalette::brandSecondary()),
              12);
    // The shadow darkens the background below the pill, not above it.
    const QPoint below(at.center().x(), at.bottom() + 12);
    const QPoint above(at.center().x(), at.top() - 12);
    // Reference colours of the untouched gradient at both points, so that the checks measure the
    // shadow and not the gradient's own change over the height.
    const QColor plainBelow =
        expectedGradient(false, QSizeF(400, 240), QPointF(below) + QPointF(0.5, 0.5));
    const QColor plainAbove =
        expectedGradient(false, QSizeF(400, 240), QPointF(above) + QPointF(0.5, 0.5));
    EXPECT_GT(colorDistance(image.pixelColor(below), plainBelow), 20);
    EXPECT_LE(colorDistance(image.pixelColor(above), plainAbove), 6);
}

TEST_F(LookComponents, GlassPillHasTheOutlineAndTextPrimaryLabel) {
    const PictavoPalette palette = PictavoPalette::dark();
    LiquidBackground background(palette);
    background.resize(300, 120);
    auto* pill = new PillButton(
        palette, PillButton::Options{"Record", icons::videocam, false, true}, [] {}, &background);
    // Holds for glass pills; the filled pill above needs margins for its shadow.
    EXPECT_TRUE(pill->shadowMargins().isNull());
    pill->setPillGeometry(QRect(QPoint(40, 30), pill->pillSize()));
    const QImage image = grabImage(background);
    snapshot(image, QStringLiteral("pill_glass"));
    const QRect r = pill->geometry();
    const QPoint top(r.center().x(), r.top());
    const QColor behind = image.pixelColor(r.center().x(), r.top() - 2);
    // The outline is translucent, so the expected colour is blended over the background next to
    // it.
    EXPECT_LE(colorDistance(image.pixelColor(top), over(palette.outline(), behind)), 12);
    // Some label pixels are close to textPrimary.
    bool found = false;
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
    // Near the bottom left of the widget, in the strip that just holds the shadow; the count must
    // not move.
    EXPECT_EQ(taps, 1);
    // Keyboard: space on the focused pill.
    pill->setFocus();
    // Key events reach the pill as its own, and space has to trigger the same callback as a click.
    QTest::keyClick(pill, Qt::Key_Space);
    EXPECT_EQ(taps, 2);
    EXPECT_EQ(pill->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(LookComponents, PillWithoutOnTapNeitherRipplesNorCalls) {
    PillButton pill(PictavoPalette::light(),
                    PillButton::Options{"Capture region", std::nullopt, false, false});
    pill.resize(pill.sizeHint());
    pill.show();
    // Without a callback the pill is a plain picture of a button: it takes no press, no ripple and
    // no focus.
    EXPECT_FALSE(pill.isInteractive());
    const QImage before = grabImage(pill);
    QTest::mousePress(&pill, Qt::LeftButton, {}, pill.pillRect().center());
    EXPECT_FALSE(pill.isPressed());
    EXPECT_FALSE(pill.isAnimating());
    // Compares whole images during the press, so even a slight highlight would fail.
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
    // The ripple starts on the press, not on the release that counts as the tap.
    EXPECT_TRUE(pill.isAnimating());
    QTest::mouseRelease(&pill, Qt::LeftButton, {}, centre);
    EXPECT_EQ(taps, 1);
    // Returns as soon as the ripple has ended, and fails if it is still running after 2 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !pill.isAnimating(); }, 2000));

    pill.setAnimationsEnabled(false);
    QTest::mousePress(&pill, Qt::LeftButton, {}, centre);
    EXPECT_TRUE(pill.isPressed());
    EXPECT_FALSE(pill.isAnimating()) << "no animation may run while disabled";
    QTest::mouseRelease(&pill, Qt::LeftButton, {}, centre);
    // The callback does not hang on the animation: the tap is counted just as before.
    EXPECT_EQ(taps, 2);
    EXPECT_FALSE(pill.isAnimating());

    // Disabling in the middle of a ripple stops it; so does hiding.
    pill.setAnimationsEnabled(true);
    QTest::mousePress(&pill, Qt::LeftButton, {}, centre);
    EXPECT_TRUE(pill.isAnimating());
    pill.setAnimationsEnabled(false);
    // The stop is immediate; no event loop runs between the switch and this check.
    EXPECT_FALSE(pill.isAnimating());
    QTest::mouseRelease(&pill, Qt::LeftButton, {}, centre);
    pill.setAnimationsEnabled(true);
    QTest::mousePress(&pill, Qt::LeftButton, {}, centre);
    EXPECT_TRUE(pill.isAnimating());
    pill.hide();
    // A hidden pill must not keep an animation running that nobody can see.
    EXPECT_FALSE(pill.isAnimating());
}

// --- IconButton, TextLinkButton ------------------------------------------------------------------

TEST_F(LookComponents, IconButtonsFollowTheirPaletteRole) {
    int taps = 0;
    IconButton button(PictavoPalette::light(),
                      IconButton::Options{icons::settings, 16, PaletteRole::accent,
                                          "Change shortcut", IconButton::Look::outlinedCircle, 32},
                      [&] { ++taps; });
    // The last option, 32, fixes the button's size; the 16 is the icon's and does not affect it.
    EXPECT_EQ(button.size(), QSize(32, 32));
    EXPECT_EQ(button.toolTip(), QStringLiteral("Change shortcut"));
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(16, 16));
    EXPECT_EQ(taps, 1);
    // Corners lie outside the circle.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_EQ(taps, 1);

    // One button is used for both palettes, so the dark count would fail if the icon kept the
    // light accent.
    const auto accentPixels = [&](const PictavoPalette& palette) {
        button.setPictavoPalette(palette);
        const QImage image = grabImage(button);
        int n = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += c.alpha() > 200 && colorDistance(c, palette.accent()) < 16;
            }
        }
        return n;
    };
    EXPECT_GT(accentPixels(PictavoPalette::light()), 5);
    EXPECT_GT(accentPixels(PictavoPalette::dark()), 5);
}

TEST_F(LookComponents, TextLinkHasItsPaddingAndCallsOnTap) {
    int taps = 0;
    TextLinkButton link(PictavoPalette::light(), TextLinkButton::Options{"Quit Pictavo"},
                        [&] { ++taps; });
    // Reads the style from the link and checks it field by field before the width is measured with
    // it.
    const TextStyle style = link.labelStyle();
    EXPECT_EQ(style.family, QStringLiteral("Urbanist"));
    EXPECT_EQ(style.size, 12);
    EXPECT_EQ(style.weight, 500);
    EXPECT_EQ(style.color, PictavoPalette::light().textMuted());
    const double text = QFontMetricsF(style.font()).horizontalAdvance("Quit Pictavo");
    EXPECT_EQ(link.sizeHint().width(), static_cast<int>(std::ceil(text)) + 20);
    link.resize(link.sizeHint());
    link.show();
    // Without a position QTest clicks the middle of the widget, so the link needs its size before
    // this.
    QTest::mouseClick(&link, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
}

// --- BrandWordmark -------------------------------------------------------------------------------

TEST_F(LookComponents, WordmarkIsTwoRunsInTheVariantsColours) {
    for (const bool dark : {false, true}) {
        const PictavoPalette palette = PictavoPalette::forDark(dark);
        const std::vector<TextRun> runs = BrandWordmark::runs(palette, 15);
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_EQ(runs[0].text, QStringLiteral("PICT"));
        EXPECT_EQ(runs[1].text, QStringLiteral("AVO"));
        // Just the first run treats the themes differently; the second takes the accent from
        // whichever palette it is given.
        EXPECT_EQ(runs[0].style.color, dark ? QColor(Qt::white) : palette.textPrimary());
        EXPECT_EQ(runs[1].style.color, palette.accent());
        for (const TextRun& run : runs) {
            EXPECT_EQ(run.style.family, QStringLiteral("Outfit"));
            EXPECT_EQ(run.style.size, 15);
            EXPECT_EQ(run.style.weight, 800);
            EXPECT_DOUBLE_EQ(run.style.letterSpacing, 1.2);
        }
    }
    // The same ratio at another size: 1.2 / 15 and 1.6 / 20 are both 0.08.
    EXPECT_DOUBLE_EQ(BrandWordmark::runs(PictavoPalette::light(), 20)[0].style.letterSpacing, 1.6);
}

TEST_F(LookComponents, WordmarkRepaintsInTheNewPalette) {
    BrandWordmark mark(PictavoPalette::light(), 30);
    // Grabs the widget anew on each call, so the counts after the switch come from a fresh paint.
    const auto count = [&](QColor colour) {
        const QImage image = grabImage(mark);
        int n = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += c.alpha() == 255 && colorDistance(c, colour) < 8;
            }
        }
        return n;
    };
    EXPECT_GT(count(PictavoPalette::light().textPrimary()), 20);
    EXPECT_GT(count(PictavoPalette::light().accent()), 20);
    mark.setPictavoPalette(PictavoPalette::dark());
    EXPECT_GT(count(Qt::white), 20);
    EXPECT_GT(count(PictavoPalette::dark().accent()), 20);
    // Any left-over light ink would show up here, even if the new colours were painted on top.
    EXPECT_EQ(count(PictavoPalette::light().textPrimary()), 0);
}

// --- AppWindowBar --------------------------------------------------------------------------------

QWidget* fixedWidget(QSize size) {
    auto* w = new QWidget;
    w->setFixedSize(size);
    return w;
}

TEST_F(LookComponents, BarWithBrandShowsLogoWordmarkAndActions) {
    LiquidBackground background(PictavoPalette::light());
    background.resize(480, 200);
    auto* bar = new AppWindowBar(PictavoPalette::light(), AppWindowBar::Options{"Ignored", true},
                                 &background);
    bar->setGeometry(0, 0, 480, 48);
    QWidget* first = fixedWidget(QSize(40, 40));
    QWidget* second = fixedWidget(QSize(40, 40));
    bar->setActions({first, second});
    background.show();
    EXPECT_EQ(bar->height(), 48);
    auto* logo = bar->findChild<LogoImage*>();
    auto* mark = bar->findChild<BrandWordmark*>();
    ASSERT_NE(logo, nullptr);
    ASSERT_NE(mark, nullptr);
    // The logo starts at the 18-px inset and is centred in the height: (48 - 24) / 2 = 12.
    EXPECT_EQ(logo->geometry(), QRect(18, 12, 24, 24));
    // The wordmark follows at 51: the inset, the 24-px logo and a 9-px gap.
    EXPECT_EQ(mark->x(), 18 + 24 + 9);
    EXPECT_EQ(mark->textSize(), 15);
    // QRect::right() is the last pixel inside, hence the extra 1: the action ends 6 px before the
    // bar's edge.
    EXPECT_EQ(second->geometry().right(), 480 - 6 - 1);
    // Actions keep their list order and sit next to each other without a gap, the last one at the
    // right end.
    EXPECT_EQ(first->geometry().right() + 1, second->x());
    EXPECT_EQ(first->y(), 4);

    const QImage image = grabImage(background);
    snapshot(image, QStringLiteral("bar_brand"));
    // The hairline along the bottom edge only: the bottom row is darker than the row above it.
    const QColor bottom = image.pixelColor(240, 47);
    const QColor inside = image.pixelColor(240, 46);
    EXPECT_LT(bottom.lightness(), inside.lightness());
    // The bottom row must be the hairline blended over the bar's own colour, taken from the row
    // above.
    EXPECT_LE(colorDistance(bottom, over(PictavoPalette::light().hairline(), inside)), 4);
}

TEST_F(LookComponents, BarLeadingTitleAndTabs) {
    const PictavoPalette palette = PictavoPalette::dark();
    AppWindowBar bar(palette, AppWindowBar::Options{"Preferences", false});
    bar.resize(480, 48);
    bar.show();
    EXPECT_EQ(bar.contentStart(), 18);
    bar.setLeading(fixedWidget(QSize(40, 40)));
    EXPECT_EQ(bar.leading()->geometry(), QRect(0, 4, 40, 40));
    // A leading widget sits at the left edge without the 18-px inset, and the content follows 4 px
    // after it: 40 + 4.
    EXPECT_EQ(bar.contentStart(), 44);
    QWidget* action = fixedWidget(QSize(40, 40));
    bar.setActions({action});
    EXPECT_EQ(action->x(), 480 - 6 - 40);

    // Tabs without the brand: expanded to the actions, no spacer.
    auto* tabs = fixedWidget(QSize(900, 30));
    bar.setTabs(tabs);
    // From the content start to the action: 480 - 6 - 40 - 44 = 390 px wide, and centred at (48 -
    // 30) / 2 = 9. The row is 900 px wide, so it cannot fit without scrolling.
    EXPECT_EQ(bar.tabsArea(), QRect(44, 9, 480 - 6 - 40 - 44, 30));
    // A scroll area puts its content inside a viewport, so the area is the grandparent of the tab
    // row and not its parent.
    EXPECT_NE(qobject_cast<QScrollArea*>(tabs->parentWidget()->parentWidget()), nullptr)
        << "the tab row scrolls horizontally";
    // With the brand the tabs are not shown.
    bar.setShowBrand(true);
    EXPECT_TRUE(bar.tabsArea().isNull());
    // isVisibleTo asks whether the row would show if the bar did, so the answer does not depend on
    // the bar's own state.
    EXPECT_FALSE(tabs->isVisibleTo(&bar));
}

TEST_F(LookComponents, BarRemovesReplacedWidgets) {
    AppWindowBar bar(PictavoPalette::light());
    // A QPointer turns null when its widget is destroyed, which makes the deletion visible here
    // without touching freed memory.
    QPointer<QWidget> old = fixedWidget(QSize(40, 40));
    bar.setLeading(old);
    bar.setLeading(nullptr);
    // The bar owns its leading widget and deletes it at once when it is replaced, so callers must
    // not use the old pointer afterwards.
    EXPECT_TRUE(old.isNull());
    QPointer<QWidget> kept = fixedWidget(QSize(10, 10));
    QPointer<QWidget> dropped = fixedWidget(QSize(10, 10));
    bar.setActions({kept, dropped});
    // A widget that is in both lists has to survive: the bar deletes just those that the new list
    // leaves out.
    bar.setActions({kept});
    EXPECT_FALSE(kept.isNull());
    EXPECT_TRUE(dropped.isNull());
}

// --- Palette and animation helpers ---------------------------------------------------------------

TEST_F(LookComponents, PalettePushReachesNestedComponents) {
    QWidget root;
    auto* glass = new GlassContainer(PictavoPalette::light(), &root);
    auto* mark = new BrandWordmark(PictavoPalette::light(), 15, glass);
    // The root is a plain widget with no palette of its own, and the wordmark is two levels down,
    // so the push must pass through both.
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
    // The switch is set on the root and has to arrive at the pill below it.
    setAnimationsEnabledIn(&root, false);
    EXPECT_FALSE(pill->animationsEnabled());
    QTest::mousePress(pill, Qt::LeftButton, {}, pill->pillRect().center());
    // anyAnimating asks the whole tree, so a ripple in any nested button would show here.
    EXPECT_FALSE(anyAnimating(&root));
    // Releases the first press before animations come back, so that the next press starts anew.
    QTest::mouseRelease(pill, Qt::LeftButton, {}, pill->pillRect().center());
    setAnimationsEnabledIn(&root, true);
    QTest::mousePress(pill, Qt::LeftButton, {}, pill->pillRect().center());
    EXPECT_TRUE(anyAnimating(&root));
    // Turning the switch off also stops the ripple that the held press has started.
    setAnimationsEnabledIn(&root, false);
    EXPECT_FALSE(anyAnimating(&root));
}

}  // namespace
}  // namespace pictavo
