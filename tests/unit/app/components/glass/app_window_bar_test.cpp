/*
 * Checks the window bar's pixel layout, its switch between brand and tabs, and what becomes of
 * widgets it no longer shows. The tests hand it plain widgets of fixed size, so expected positions
 * follow from the bar's 48 px height and 480 px width. Geometry is read straight after the
 * setters, which therefore have to lay the bar out without waiting for events.
 */
#include <QPointer>
#include <QScrollArea>

#include <gtest/gtest.h>

#include "app/components/brand/brand_wordmark.h"
#include "app/components/brand/logo_image.h"
#include "app/components/glass/app_window_bar.h"
#include "app/components/glass/liquid_background.h"
#include "unit/app/components/look_components.h"

namespace pictavo {
namespace {

using look_test::colorDistance;
using look_test::grabImage;
using look_test::LookComponents;
using look_test::over;
using look_test::snapshot;

// The widget has no parent; the caller passes it to the bar, which takes it over.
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
    EXPECT_EQ(logo->geometry(), QRect(18, 12, 24, 24));
    // The mark follows the logo after a gap of 9: 18 + 24 + 9 = 51.
    EXPECT_EQ(mark->x(), 18 + 24 + 9);
    EXPECT_EQ(mark->textSize(), 15);
    // QRect::right() is the last column inside, hence the extra 1: the action ends 6 px before the
    // bar's edge.
    EXPECT_EQ(second->geometry().right(), 480 - 6 - 1);
    EXPECT_EQ(first->geometry().right() + 1, second->x());
    EXPECT_EQ(first->y(), 4);

    const QImage image = grabImage(background);
    snapshot(image, QStringLiteral("bar_brand"));
    // The hairline along the bottom edge only: the bottom row is darker than the row above it.
    const QColor bottom = image.pixelColor(240, 47);
    const QColor inside = image.pixelColor(240, 46);
    EXPECT_LT(bottom.lightness(), inside.lightness());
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
    // The leading widget is 40 wide and 4 px of space follow it.
    EXPECT_EQ(bar.contentStart(), 44);
    QWidget* action = fixedWidget(QSize(40, 40));
    bar.setActions({action});
    EXPECT_EQ(action->x(), 480 - 6 - 40);

    // Tabs without the brand: expanded to the actions, no spacer.
    auto* tabs = fixedWidget(QSize(900, 30));
    bar.setTabs(tabs);
    // Starts at 44 and ends where the action begins, at 434, so it is 390 wide; a 30 px row in a
    // 48 px bar sits at y 9. The tabs themselves are 900 wide and have to scroll.
    EXPECT_EQ(bar.tabsArea(), QRect(44, 9, 480 - 6 - 40 - 44, 30));
    // A scroll area's content is a child of its viewport, so the area is two parents up.
    EXPECT_NE(qobject_cast<QScrollArea*>(tabs->parentWidget()->parentWidget()), nullptr)
        << "the tab row scrolls horizontally";
    // With the brand the tabs are not shown.
    bar.setShowBrand(true);
    EXPECT_TRUE(bar.tabsArea().isNull());
    EXPECT_FALSE(tabs->isVisibleTo(&bar));
}

TEST_F(LookComponents, BarRemovesReplacedWidgets) {
    AppWindowBar bar(PictavoPalette::light());
    QPointer<QWidget> old = fixedWidget(QSize(40, 40));
    bar.setLeading(old);
    bar.setLeading(nullptr);
    // The QPointer turns null when the widget is destroyed. No events run in between, so the bar
    // must delete it at once.
    EXPECT_TRUE(old.isNull());
    QPointer<QWidget> kept = fixedWidget(QSize(10, 10));
    QPointer<QWidget> dropped = fixedWidget(QSize(10, 10));
    bar.setActions({kept, dropped});
    // A widget present in both the old and the new list has to survive the replacement.
    bar.setActions({kept});
    EXPECT_FALSE(kept.isNull());
    EXPECT_TRUE(dropped.isNull());
}

}  // namespace
}  // namespace pictavo
