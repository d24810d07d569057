/*
 * Checks the capture overlay's toolbar from the outside, by real clicks and by the pixels it
 * paints. The first test clicks through buttons and panels, and after each click sends keys to
 * whatever holds the focus. The second grabs the overlay as an image, reduces a patch of glass to
 * a spread and a mean colour with stats(), and compares these with the colour worked out in
 * expectedGlass(). Both open the fixture's overlay over a checkerboard, because its pixels average
 * to an even grey when blurred and stay far apart when not.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPainter>
#include <QTest>
#include <algorithm>
#include <functional>

#include "app/components/toolbar/annotation_toolbar.h"
#include "app/components/toolbar/color_swatch.h"
#include "app/components/toolbar/toolbar_buttons.h"
#include "unit/app/capture/overlay_fixture.h"
#include "unit/app/look_test_support.h"

namespace pictavo {
namespace {

using look_test::colorDistance;
using look_test::grabImage;
using look_test::over;
using Entry = AnnotationToolbar::Entry;

// Black and white pixels in turn in both directions: sharp, it shows as the pattern; blurred
// wide, as an even grey.
QImage checkerboard() {
    // The same 800 × 600 as the fixture gives the overlay.
    QImage image(800, 600, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            image.setPixel(x, y, (x + y) % 2 ? 0xFFFFFFFF : 0xFF000000);
        }
    }
    return image;
}

class CaptureOverlayToolbarTest : public app_test::OverlayFixture {};

TEST_F(CaptureOverlayToolbarTest, ClickedButtonsTakeNoFocusSoOnlyTheOverlaysKeysAct) {
    open(checkerboard());
    select({100, 100}, {400, 300});
    AnnotationToolbar* toolbar = screen->toolbar();
    ASSERT_NE(toolbar, nullptr);
    // Looked up afresh at its step, because a panel is there only once a toolbar button has opened
    // it; without a panel it yields null, which the loop's ASSERT_NE reports.
    const auto panelButton = [&]() -> QWidget* {
        return toolbar->panel() ? toolbar->panel()->findChild<PanelButton*>() : nullptr;
    };
    const auto swatch = [&]() -> QWidget* {
        return toolbar->panel() ? toolbar->panel()->findChild<ColorSwatch*>() : nullptr;
    };
    struct Step {
        const char* what;
        std::function<QWidget*()> button;
    };
    // The order matters: Draw opens the panel that the next step searches for a PanelButton, and
    // Colour the one that holds the swatches.
    const Step steps[] = {
        {"Text", [&] { return toolbar->button(Entry::text); }},
        {"Eraser", [&] { return toolbar->button(Entry::eraser); }},
        {"Draw", [&] { return toolbar->button(Entry::draw); }},
        {"a button of the draw panel", panelButton},
        {"Colour", [&] { return toolbar->button(Entry::color); }},
        {"a swatch", swatch},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        QWidget* button = step.button();
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus);
        click(button);
        runFrame();
        // Taken after the click has had its effect and before the keys, so a key that pressed the
        // button again and changed the tools shows as a difference.
        const AnnotationToolState chosen = screen->editor().tools();
        QWidget* focused = QApplication::focusWidget();
        EXPECT_EQ(focused, screen.get());
        // These are the keys that would press a focused button. With no focus widget they go to
        // the overlay, so the loop goes on after a failed focus check.
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
            QTest::keyClick(focused ? focused : screen.get(), key);
        }
        runFrame();
        EXPECT_TRUE(screen->editor().tools() == chosen);
    }
    // None of the Return and Enter presses may have closed the overlay; the single Escape then
    // closes it exactly once.
    EXPECT_EQ(closes, 0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(closes, 1);
}

// Each channel's spread and mean over `area`.
struct Stats {
    // The largest of the three channels' ranges, so an even patch gives 0 and one holding both
    // black and white gives 255.
    int spread = 0;
    QColor mean;
};
// The area must hold at least one pixel, since the sums are divided by the count, and must lie
// inside the image. QRect's bottom() and right() are the last pixels inside it, hence the <= in
// both loops.
Stats stats(const QImage& image, QRect area) {
    int low[3] = {255, 255, 255};
    int high[3] = {0, 0, 0};
    double sum[3] = {0, 0, 0};
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int v[3] = {c.red(), c.green(), c.blue()};
            for (int i = 0; i < 3; ++i) {
                low[i] = std::min(low[i], v[i]);
                high[i] = std::max(high[i], v[i]);
                sum[i] += v[i];
            }
            ++n;
        }
    }
    Stats s;
    for (int i = 0; i < 3; ++i) {
        s.spread = std::max(s.spread, high[i] - low[i]);
    }
    s.mean = QColor(qRound(sum[0] / n), qRound(sum[1] / n), qRound(sum[2] / n));
    return s;
}

// The glass over the dimmed grey: the screen's dim, the glass's saturation (1.3, luminance
// weights 0.2126, 0.7152, 0.0722), then the dark theme's tint.
QColor expectedGlass() {
    const QColor dimmed = over(QColor::fromRgba(0x8C04141A), QColor::fromRgbF(0.5, 0.5, 0.5));
    const double luma = 0.2126 * dimmed.redF() + 0.7152 * dimmed.greenF() + 0.0722 * dimmed.blueF();
    const auto saturate = [&](double c) {
        // The same as luma + 1.3 * (c - luma): each channel moves away from the luminance by three
        // tenths of its distance, and a pure grey stays as it is. The clamp keeps the result in
        // fromRgbF's range.
        return static_cast<float>(std::clamp(-0.3 * luma + 1.3 * c, 0.0, 1.0));
    };
    const QColor saturated = QColor::fromRgbF(saturate(dimmed.redF()), saturate(dimmed.greenF()),
                                              saturate(dimmed.blueF()));
    return over(QColor::fromRgba(PictavoPalette::kDark.glassTint), saturated);
}

TEST_F(CaptureOverlayToolbarTest, GlassShowsTheFrozenScreenBlurredMadeOncePerCapture) {
    open(checkerboard());
    select({100, 100}, {300, 400});
    AnnotationToolbar* toolbar = screen->toolbar();
    ASSERT_NE(toolbar, nullptr);
    // Between the bar's edge and its buttons only the glass shows.
    const auto strip = [&] {
        const QRect bar = toolbar->barRect();
        // Three pixels wide from the third column of the bar, leaving out 40 pixels at the top and
        // at the bottom.
        return QRect(bar.left() + 2, bar.top() + 40, 3, bar.height() - 80);
    };
    Stats glass = stats(grabImage(*screen), strip());
    EXPECT_LE(glass.spread, 6) << "the picture behind the glass is sharp";
    EXPECT_LE(colorDistance(glass.mean, expectedGlass()), 6)
        << glass.mean.name().toStdString() << " for " << expectedGlass().name().toStdString();

    // The selection moved and a panel opened: the glass follows, the blur is not made again.
    screen->toolbarActions().chooseTool(std::nullopt);
    // With no tool chosen, a drag that starts inside the selection moves it: by (-50, -20), from
    // (100, 100) to (50, 80), with its 200 × 300 size kept.
    app_test::dragOn(*screen, {200, 200}, {150, 180});
    ASSERT_EQ(screen->displayedSelection(), QRectF(50, 80, 200, 300));
    screen->toolbarActions().setPanel(ToolbarPanel::color);
    runFrame();
    const QImage moved = grabImage(*screen);
    glass = stats(moved, strip());
    EXPECT_LE(glass.spread, 6);
    EXPECT_LE(colorDistance(glass.mean, expectedGlass()), 6);
    const QRect panel = toolbar->panelRect();
    ASSERT_FALSE(panel.isEmpty());
    // The panel's inset left of its swatches.
    const Stats panelGlass = stats(moved, QRect(panel.left() + 3, panel.top() + 30, 6, 60));
    EXPECT_LE(panelGlass.spread, 6);
    // Still one after the first show, the move and the opened panel, so bar and panel share a
    // single blur.
    EXPECT_EQ(screen->frozenBlurBuilds(), 1);
}

}  // namespace
}  // namespace pictavo
