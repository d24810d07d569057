/*
 * Checks how a filled button gets its size, its colours and its clickable shape, and how a custom
 * glyph callback replaces the icon. Expected widths are measured with the label's own font instead
 * of being fixed numbers, so they hold for whatever metrics the loaded font has. Colours are
 * checked twice, through the accessors and in the grabbed pixels, and clicks go through real mouse
 * events so that hit testing is covered too.
 */
#include <cmath>

#include <QTest>

#include <gtest/gtest.h>

#include "app/components/buttons/filled_button.h"
#include "app/theme/icons.h"
#include "unit/app/components/look_components.h"

namespace pictavo {
namespace {

using look_test::countNear;
using look_test::grabImage;
using look_test::LookComponents;

TEST_F(LookComponents, FilledButtonsAreTheirContentPlusPadding) {
    // Must match the style the button gives its label; with another family, weight or size the
    // measured width no longer fits the size hint.
    const TextStyle label{.family = "Urbanist", .size = 12, .weight = 600, .color = {}};
    const double text = QFontMetricsF(label.font()).horizontalAdvance("Full screen");
    const FilledButton plain(
        PictavoPalette::light(),
        FilledButton::Options{
            .labelText = "Full screen", .labelSize = 12, .padding = QMargins(14, 8, 14, 8)});
    const FilledButton icon(PictavoPalette::light(),
                            FilledButton::Options{.labelText = "Full screen",
                                                  .icon = icons::fullscreen,
                                                  .iconSize = 16,
                                                  .labelSize = 12,
                                                  .padding = QMargins(14, 8, 14, 8)});
    // 28 is the left and right padding, 14 + 14. The text width is rounded up first, so a label of
    // 63.2 px gives 64 + 28 = 92.
    EXPECT_EQ(plain.sizeHint().width(), static_cast<int>(std::ceil(text)) + 28);
    // The icon and its 8-px gap come before the label.
    EXPECT_EQ(icon.sizeHint().width(), static_cast<int>(std::ceil(text + 16 + 8)) + 28);
    // The 16-px icon plus 8 px of padding above and below is the least height; a taller line of
    // text may raise it.
    EXPECT_GE(icon.sizeHint().height(), 16 + 16);
    // The button has taken its hinted size by itself: no resize or layout has run here.
    EXPECT_EQ(icon.size(), icon.sizeHint());
}

TEST_F(LookComponents, FilledButtonsTakeTheThemesColoursUnlessGivenTheirOwn) {
    struct Case {
        PictavoPalette palette;
        std::optional<QRgb> background;
        std::optional<QRgb> foreground;
        QColor fill;
        QColor ink;
    };
    // The first two rows leave both colours unset: the fill is the same in both themes, but the
    // ink turns from white to brandInk in dark. The last row sets both, and they win over the dark
    // theme's own.
    const Case cases[] = {
        {PictavoPalette::light(), {}, {}, PictavoPalette::brandPrimary(), Qt::white},
        {PictavoPalette::dark(),
         {},
         {},
         PictavoPalette::brandPrimary(),
         PictavoPalette::brandInk()},
        {PictavoPalette::dark(), 0xFFE5484D, 0xFFFFFFFF, QColor(0xE5, 0x48, 0x4D), Qt::white},
    };
    for (const Case& c : cases) {
        int taps = 0;
        FilledButton button(c.palette,
                            FilledButton::Options{.labelText = "Record",
                                                  .padding = QMargins(18, 10, 18, 10),
                                                  .background = c.background,
                                                  .foreground = c.foreground},
                            [&] { ++taps; });
        button.show();
        EXPECT_EQ(button.background(), c.fill);
        EXPECT_EQ(button.foreground(), c.ink);
        const QImage shown = grabImage(button);
        // The fill has to cover more than half of the bounding box, which leaves room for the
        // label and the cut-off corners. The ink gets a wider tolerance, since thin strokes blend
        // with the fill.
        EXPECT_GT(countNear(shown, shown.rect(), c.fill, 4), shown.width() * shown.height() / 2);
        EXPECT_GT(countNear(shown, shown.rect(), c.ink, 24), 10);
        // The stadium's corners are not the button's.
        EXPECT_EQ(shown.pixelColor(0, 0).alpha(), 0);
        QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
        // The same transparent corner must not take clicks either, so the count stays at the one
        // tap made in the centre.
        QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(1, 1));
        EXPECT_EQ(taps, 1);
    }
}

TEST_F(LookComponents, AFilledButtonsGlyphIsPaintedInItsInkInPlaceOfTheIcon) {
    QRectF painted;
    QColor ink;
    // The callback stores its arguments by reference, so painted and ink stay unset until
    // grabImage makes the button paint.
    FilledButton button(
        PictavoPalette::light(),
        FilledButton::Options{.labelText = "Record",
                              .icon = icons::fiberManualRecord,
                              .glyph = [&](QPainter&, const QRectF& box,
                                           const QColor& color) { painted = box, ink = color; },
                              .iconSize = 16,
                              .padding = QMargins(18, 10, 18, 10),
                              .foreground = 0xFFFFFFFF});
    grabImage(button);
    EXPECT_EQ(painted.size(), QSizeF(16, 16));
    // The box starts after the left padding of 18. Rounding leaves less than one spare pixel, and
    // centring the content puts at most half of it on the left.
    EXPECT_NEAR(painted.left(), 18, 0.5);  // the content width is rounded up
    EXPECT_DOUBLE_EQ(painted.center().y(), button.height() / 2.0);
    EXPECT_EQ(ink, QColor(Qt::white));
}

}  // namespace
}  // namespace pictavo
