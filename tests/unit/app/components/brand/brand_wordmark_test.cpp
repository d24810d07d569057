/*
 * Checks the wordmark at two levels: first the styled text runs it is built from, which need no
 * widget, then the pixels a real widget paints before and after a palette switch. Both levels
 * expect the same pair of colours for a theme, so a change to the run colours has to be made in
 * both tests.
 */
#include <gtest/gtest.h>

#include "app/components/brand/brand_wordmark.h"
#include "unit/app/components/look_components.h"

namespace pictavo {
namespace {

using look_test::colorDistance;
using look_test::grabImage;
using look_test::LookComponents;

TEST_F(LookComponents, WordmarkIsTwoRunsInTheVariantsColours) {
    for (const bool dark : {false, true}) {
        const PictavoPalette palette = PictavoPalette::forDark(dark);
        const std::vector<TextRun> runs = BrandWordmark::runs(palette, 15);
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_EQ(runs[0].text, QStringLiteral("PICT"));
        EXPECT_EQ(runs[1].text, QStringLiteral("AVO"));
        // In dark the first run is expected in plain white, not looked up in the palette; the
        // repaint test below counts Qt::white for the same run.
        EXPECT_EQ(runs[0].style.color, dark ? QColor(Qt::white) : palette.textPrimary());
        EXPECT_EQ(runs[1].style.color, palette.accent());
        for (const TextRun& run : runs) {
            EXPECT_EQ(run.style.family, QStringLiteral("Outfit"));
            EXPECT_EQ(run.style.size, 15);
            EXPECT_EQ(run.style.weight, 800);
            // Spacing grows with the text size at 0.08 per unit: 15 * 0.08 = 1.2 here, and 20 *
            // 0.08 = 1.6 below.
            EXPECT_DOUBLE_EQ(run.style.letterSpacing, 1.2);
        }
    }
    EXPECT_DOUBLE_EQ(BrandWordmark::runs(PictavoPalette::light(), 20)[0].style.letterSpacing, 1.6);
}

TEST_F(LookComponents, WordmarkRepaintsInTheNewPalette) {
    BrandWordmark mark(PictavoPalette::light(), 30);
    const auto count = [&](QColor colour) {
        const QImage image = grabImage(mark);
        int n = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Requiring full opacity leaves out the blended pixels at the glyph edges, so n
                // counts solid ink.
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
    EXPECT_EQ(count(PictavoPalette::light().textPrimary()), 0);
}

}  // namespace
}  // namespace pictavo
