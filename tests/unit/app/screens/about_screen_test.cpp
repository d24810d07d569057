/*
 * Drives a shown AboutScreen of fixed size and checks its texts, the geometry of its card, its
 * painted colours in both themes and its two clickable controls. The fixture builds the screen
 * with callbacks that write into its own vectors, `calls` for the back action and `opened` for
 * addresses, so a test clicks and then compares what was recorded. Colours are judged on a grabbed
 * image, inside rectangles mapped from child widgets to screen coordinates. The layout numbers
 * hold only for the size set in `make`.
 */
#include "app/screens/about_screen.h"

#include <string>
#include <vector>

#include <QTest>

#include <gtest/gtest.h>

#include "app/components/base/centred_column.h"
#include "app/components/base/text_block.h"
#include "app/components/brand/brand_wordmark.h"
#include "app/components/brand/logo_image.h"
#include "app/components/buttons/icon_button.h"
#include "app/components/buttons/pill_button.h"
#include "app/components/glass/app_window_bar.h"
#include "app/components/glass/glass_container.h"
#include "app/theme/pictavo_palette.h"
#include "unit/app/look_test_support.h"

namespace pictavo {
namespace {

using look_test::colorDistance;
using look_test::countNear;
using look_test::grabImage;
using look_test::inScreen;
using look_test::nearest;
using look_test::snapshot;

class AboutScreenTest : public ::testing::Test {
protected:
    // Fonts must be in place before a widget is built, since text sizes and painted glyphs depend
    // on them.
    void SetUp() override { look_test::ensureFonts(); }

    // The callbacks capture the fixture, so the screen must not outlive it; each test keeps the
    // returned pointer in a local, which goes first. Because the screen is already sized and shown
    // on return, its geometry can be read and clicks sent straight away.
    std::unique_ptr<AboutScreen> make(const PictavoPalette& palette) {
        auto screen = std::make_unique<AboutScreen>(
            palette, AboutScreen::Actions{
                         .onBack = [this] { calls.emplace_back("back"); },
                         .openUrl = [this](QString url) { opened.push_back(url.toStdString()); }});
        screen->resize(480, 460);
        screen->show();
        return screen;
    }

    // The text blocks of the card, top to bottom, as their lines.
    static std::vector<QStringList> texts(const AboutScreen& screen) {
        // `findChildren` follows the object tree, not the visual order, so each block is paired
        // with its y and sorted. `y()` counts from the direct parent, so the result reads top to
        // bottom only while the blocks share one parent.
        std::vector<std::pair<int, QStringList>> found;
        for (const TextBlock* block : screen.card()->findChildren<TextBlock*>()) {
            found.emplace_back(block->y(), block->lines());
        }
        std::sort(found.begin(), found.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<QStringList> out;
        for (const auto& [y, lines] : found) {
            out.push_back(lines);
        }
        return out;
    }

    std::vector<std::string> calls;
    std::vector<std::string> opened;
};

TEST_F(AboutScreenTest, ShowsTheTextsInOrder) {
    auto screen = make(PictavoPalette::light());
    EXPECT_EQ(screen->bar()->options().title, QStringLiteral("About"));
    // The tagline is one block with two lines, not two blocks, so a changed line break fails here
    // as well as a changed word.
    const std::vector<QStringList> expected{
        {QStringLiteral("Version 1.0.0")},
        {QStringLiteral("Instant screenshots, quick annotations"),
         QStringLiteral("and shareable links.")},
        {QStringLiteral("MADE BY CORVANA")},
        {QStringLiteral("\u00A9 2026 Corvana")},
    };
    EXPECT_EQ(texts(*screen), expected);
    EXPECT_EQ(screen->websiteButton()->options().labelText, QStringLiteral("corvana.app"));
    EXPECT_TRUE(screen->websiteButton()->options().compact);
    EXPECT_TRUE(screen->websiteButton()->options().glass);
    EXPECT_TRUE(screen->websiteButton()->options().icon.has_value());
}

TEST_F(AboutScreenTest, LayoutFollowsTheColumn) {
    auto screen = make(PictavoPalette::light());
    const QRect card = screen->card()->geometry();
    EXPECT_EQ(screen->card()->options().inset, std::nullopt);
    EXPECT_EQ(screen->column()->padding(), QMargins(32, 20, 32, 20));
    EXPECT_EQ(screen->card()->options().radius, 20);
    // The window less margins of 28 left and right, 60 above and 12 below: 480 - 56 = 424 wide and
    // 460 - 72 = 388 high, so its last row is 60 + 388 - 1 = 447.
    const QRect area(28, 60, 480 - 56, 460 - 72);
    EXPECT_TRUE(area.contains(card));
    // An odd number of spare rows cannot be split evenly, hence the allowance of one pixel.
    EXPECT_LE(std::abs((card.top() - area.top()) - (area.bottom() - card.bottom())), 1);

    const QRect logo = inScreen(screen->findChild<LogoImage*>(), screen.get());
    const QRect wordmark = inScreen(screen->findChild<BrandWordmark*>(), screen.get());
    EXPECT_EQ(logo.size(), QSize(64, 64));
    EXPECT_EQ(logo.top(), card.top() + 20);
    // `QRect::bottom()` is the last row inside, so the extra 1 turns the difference into the count
    // of free rows between logo and wordmark.
    EXPECT_EQ(wordmark.top() - logo.bottom() - 1, 18);
    EXPECT_EQ(screen->findChild<BrandWordmark*>()->textSize(), 22);
    EXPECT_LE(std::abs(logo.center().x() - card.center().x()), 1);
    EXPECT_LE(std::abs(wordmark.center().x() - card.center().x()), 1);
}

TEST_F(AboutScreenTest, BothThemesShowTheWordmarkAndTheMutedVersion) {
    for (const bool dark : {false, true}) {
        const PictavoPalette palette = PictavoPalette::forDark(dark);
        auto screen = make(palette);
        const QImage image = grabImage(*screen);
        snapshot(image, dark ? "about_dark" : "about_light");
        const QRect wordmark = inScreen(screen->findChild<BrandWordmark*>(), screen.get());
        EXPECT_GT(countNear(image, wordmark, palette.accent(), 10), 20) << dark;
        EXPECT_GT(countNear(image, wordmark, palette.headlineInk(), 10), 20) << dark;
        TextBlock* version = nullptr;
        for (TextBlock* block : screen->findChildren<TextBlock*>()) {
            if (block->lines() == QStringList{QStringLiteral("Version 1.0.0")}) {
                version = block;
            }
        }
        // Stops the test before the null pointer would be used; a failure in the light pass also
        // skips the dark one.
        ASSERT_NE(version, nullptr);
        // Thin 12-px text: its strongest pixels come close to `textMuted`, and closer than to
        // `textPrimary`, which is darker in light and brighter in dark.
        const QRect area = inScreen(version, screen.get());
        EXPECT_LE(nearest(image, area, palette.textMuted()), 30) << dark;
        EXPECT_LT(nearest(image, area, palette.textMuted()),
                  nearest(image, area, palette.textPrimary()))
            << dark;
        EXPECT_GT(nearest(image, inScreen(version, screen.get()), palette.accent()), 30) << dark;
    }
}

TEST_F(AboutScreenTest, WebsitePillOpensTheSecureAddressOfTheShownDomain) {
    auto screen = make(PictavoPalette::dark());
    PillButton* pill = screen->websiteButton();
    QTest::mouseClick(pill, Qt::LeftButton, {}, pill->pillRect().center());
    ASSERT_EQ(opened.size(), 1U);
    EXPECT_EQ(opened.front(), "https://corvana.app");
    // Ties the link to the label: changing the shown domain without the address, or the reverse,
    // fails.
    EXPECT_EQ(QUrl(QString::fromStdString(opened.front())).host(), pill->options().labelText);
    EXPECT_TRUE(calls.empty());
}

TEST_F(AboutScreenTest, BackCallsOnBack) {
    auto screen = make(PictavoPalette::light());
    QTest::mouseClick(screen->backButton(), Qt::LeftButton, {},
                      screen->backButton()->rect().center());
    EXPECT_EQ(calls, std::vector<std::string>{"back"});
    EXPECT_TRUE(opened.empty());
}

}  // namespace
}  // namespace pictavo
