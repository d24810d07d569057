/*
 * Checks the colour picker from its arithmetic up to its dialog. The first tests cover the
 * conversions between ARGB and HSV and the mapping of a point to a colour, without any widget. The
 * fixture then opens the popup through a coroutine that awaits the answer, as a caller would, and
 * the tests drag, click and press keys on it. Closing the popup resumes the coroutine, which
 * stores the result in the fixture, so tests run the event loop before they read it.
 */
#include <optional>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "app/components/color_picker/color_picker_popup.h"
#include "app/components/color_picker/hue_strip.h"
#include "app/components/color_picker/saturation_value_square.h"
#include "app/theme/hsv_color.h"
#include "unit/app/look_test_support.h"

namespace pictavo {
namespace {

using look_test::colorDistance;
using look_test::grabImage;
using look_test::snapshot;

// --- The HSV model -------------------------------------------------------------------------------

TEST(HsvColor, ConvertsBothWaysAndKeepsAlpha) {
    struct Case {
        std::uint32_t argb;
        HsvColor hsv;
    };
    const Case cases[] = {
        {0xFFFF0000, {0, 1, 1, 1}},           {0xFF00FF00, {120, 1, 1, 1}},
        {0xFF0000FF, {240, 1, 1, 1}},         {0xFFFFFF00, {60, 1, 1, 1}},
        {0xFF808080, {0, 0, 128.0 / 255, 1}},  // a grey gets hue 0
        {0xFF000000, {0, 0, 0, 1}},           {0x80FF0000, {0, 1, 1, 128.0 / 255}},
    };
    for (const Case& c : cases) {
        const HsvColor hsv = hsvFromArgb(c.argb);
        // Hue is in degrees and the other parts run from 0 to 1, so 0x80 becomes 128 / 255.
        // Floating-point conversion gets a tiny tolerance; the way back must be exact.
        EXPECT_NEAR(hsv.hue, c.hsv.hue, 1e-9) << std::hex << c.argb;
        EXPECT_NEAR(hsv.saturation, c.hsv.saturation, 1e-9) << std::hex << c.argb;
        EXPECT_NEAR(hsv.value, c.hsv.value, 1e-9) << std::hex << c.argb;
        EXPECT_NEAR(hsv.alpha, c.hsv.alpha, 1e-9) << std::hex << c.argb;
        EXPECT_EQ(argbFromHsv(hsv), c.argb) << std::hex << c.argb;
    }
    // Every colour survives the round trip.
    for (std::uint32_t argb : {0xFF123456u, 0x40FEDCBAu, 0xFF7A4A0Fu, 0x01010203u}) {
        EXPECT_EQ(argbFromHsv(hsvFromArgb(argb)), argb) << std::hex << argb;
    }
    // 360 is a valid input because the strip's right end yields it, see HueCase below.
    EXPECT_EQ(argbFromHsv({360, 1, 1, 1}), 0xFFFF0000u) << "hue 360 is the red of hue 0";
}

TEST(HsvColor, CodeIsSixUpperCaseDigitsWithoutAlpha) {
    // The alpha byte is dropped whatever it is, and small values keep their leading zeros: 0x0A
    // gives 00000A.
    EXPECT_EQ(colorCode(0xFFFF0000), "#FF0000");
    EXPECT_EQ(colorCode(0x80ABCDEF), "#ABCDEF");
    EXPECT_EQ(colorCode(0xFF00000A), "#00000A");
}

TEST(HsvColor, PicksClampToTheArea) {
    const HsvColor start{200, 0.5, 0.5, 0.25};
    const QSizeF area(248, 150);
    struct Case {
        QPointF at;
        double saturation;
        double value;
    };
    // Saturation is x / 248 and value is 1 - y / 150, each clamped to 0..1. So (-40, 30) gives 0
    // and 1 - 0.2 = 0.8, and (62, 400) gives 0.25 and 0.
    const Case cases[] = {
        {{124, 75}, 0.5, 0.5}, {{248, 0}, 1, 1},   {{0, 150}, 0, 0},
        {{-40, 30}, 0, 0.8},   {{300, -20}, 1, 1}, {{62, 400}, 0.25, 0},
    };
    for (const Case& c : cases) {
        const HsvColor picked = pickSaturationValue(start, c.at, area);
        EXPECT_DOUBLE_EQ(picked.saturation, c.saturation) << c.at.x() << "," << c.at.y();
        EXPECT_DOUBLE_EQ(picked.value, c.value) << c.at.x() << "," << c.at.y();
        // A pick in the square leaves hue and alpha as they were; a pick on the strip below leaves
        // the other three.
        EXPECT_EQ(picked.hue, 200);
        EXPECT_EQ(picked.alpha, 0.25);
    }
    struct HueCase {
        double x;
        double hue;
    };
    // Hue is x / 248 * 360, clamped: 124 gives 180, and 400 stops at 360 instead of wrapping to 0.
    for (const HueCase c :
         {HueCase{0, 0}, HueCase{124, 180}, HueCase{248, 360}, HueCase{400, 360}, HueCase{-5, 0}}) {
        const HsvColor picked = pickHue(start, QPointF(c.x, 9));
        EXPECT_DOUBLE_EQ(picked.hue, c.hue) << c.x;
        EXPECT_EQ(picked.saturation, 0.5);
        EXPECT_EQ(picked.value, 0.5);
        EXPECT_EQ(picked.alpha, 0.25);
    }
}

// --- The popup -----------------------------------------------------------------------------------

// Awaits the popup as the colour panel does and keeps its answer.
Task<void> askOnce(QWidget* over, std::uint32_t initial,
                   std::optional<std::optional<std::uint32_t>>* answer) {
    const std::optional<std::uint32_t> picked =
        co_await ColorPickerPopup::show(*over, PictavoPalette::dark(), initial);
    // The outer optional is set once the popup has answered; the inner one is empty when it was
    // dismissed without a colour.
    answer->emplace(picked);
}

class ColorPickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        look_test::ensureFonts();
        window.resize(800, 600);
        window.show();
    }
    // A popup left open goes with its window and answers nothing; the awaiting task then ends.
    void TearDown() override {
        // Deletes the popup now, while window, answer and task still exist, since the resumed
        // coroutine writes to answer.
        qDeleteAll(window.findChildren<ColorPickerPopup*>(Qt::FindDirectChildrenOnly));
        QCoreApplication::processEvents();
        if (task) {
            EXPECT_TRUE(answer.has_value());
        }
    }

    // Returns the popup that the coroutine has created by the time it first suspends; the search
    // works because the popup is a child of window. Tests that open several in turn must have the
    // old one deleted first, or findChild may return that one.
    ColorPickerPopup* open(std::uint32_t initial) {
        task.emplace(askOnce(&window, initial, &answer));
        return window.findChild<ColorPickerPopup*>();
    }

    void waitForAnswer() {
        // Stops as soon as the answer is there and gives up after 20 rounds, so a missing answer
        // fails the test instead of hanging it.
        for (int i = 0; i < 20 && !answer; ++i) {
            QCoreApplication::processEvents();
        }
    }

    static void drag(QWidget* target, QPoint from, QPoint to) {
        QTest::mousePress(target, Qt::LeftButton, {}, from);
        // Built by hand to state that the left button is held during the move; the first button
        // argument is NoButton because no button changes in a move. The end point may lie outside
        // the target, as in a real drag that leaves the widget.
        QMouseEvent move(QEvent::MouseMove, QPointF(to), target->mapToGlobal(QPointF(to)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &move);
        QTest::mouseRelease(target, Qt::LeftButton, {}, to);
    }

    // Members are destroyed in reverse order, so the task goes before the answer and the window
    // its coroutine points to.
    QWidget window;
    std::optional<std::optional<std::uint32_t>> answer;
    std::optional<Task<void>> task;
};

TEST_F(ColorPickerTest, PureRedShowsTheKnobsAtTheirEndsAndItsCode) {
    ColorPickerPopup* popup = open(0xFFFF0000);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->geometry(), window.rect());
    EXPECT_EQ(popup->codeLabel()->text(), "#FF0000");
    EXPECT_EQ(popup->square()->size(), QSize(248, 150));
    // Full saturation and full value put the knob on the top-right corner itself.
    EXPECT_EQ(popup->square()->knobCentre(), QPointF(248, 0));
    // Hue 0 is the strip's left end; the knob starts 8 px before it and so reaches beyond the
    // strip.
    EXPECT_EQ(popup->hueStrip()->knobTopLeft() - popup->hueStrip()->stripRect().topLeft(),
              QPointF(-8, 1));

    const QImage image = grabImage(window);
    snapshot(image, "color_picker_red");
    const QPoint square = popup->square()->mapTo(&window, QPoint(0, 0));
    // The top-right of the square is the pure hue, the bottom is black, the top-left white.
    EXPECT_LE(colorDistance(image.pixelColor(square + QPoint(230, 14)), QColor(255, 0, 0)), 40);
    // Row 149 of 150 has a value of about 1 / 150, so it is nearly black at any saturation.
    EXPECT_LE(colorDistance(image.pixelColor(square + QPoint(124, 149)), Qt::black), 12);
    EXPECT_LE(colorDistance(image.pixelColor(square + QPoint(12, 2)), Qt::white), 40);
    // The knob's white ring just inside the top-right corner.
    EXPECT_LE(colorDistance(image.pixelColor(square + QPoint(241, 1)), Qt::white), 40);
    // The barrier: black at 50 % over the window.
    const QColor barrier = image.pixelColor(2, 2);
    // Pixel (2, 2) is in the window's corner, away from the panel, so just the barrier lies over
    // the window's own colour there.
    EXPECT_LE(colorDistance(barrier, look_test::over(QColor::fromRgba(0x80000000),
                                                     window.palette().window().color())),
              2);
}

TEST_F(ColorPickerTest, DraggingPinsValueAndSaturationAtTheEdges) {
    ColorPickerPopup* popup = open(0xFF2E8BFF);
    ASSERT_NE(popup, nullptr);
    SaturationValueSquare* square = popup->square();
    // Ends on y = 150, the lower edge itself, where the value is 0 and the code is black whatever
    // the hue.
    drag(square, QPoint(100, 50), QPoint(100, 150));
    EXPECT_EQ(popup->hsv().value, 0);
    EXPECT_EQ(popup->code(), "#000000");
    EXPECT_EQ(popup->codeLabel()->text(), "#000000");
    // Far outside at the bottom left, both parts stop at 0; the next drag leaves at the top right,
    // where both stop at 1.
    drag(square, QPoint(100, 50), QPoint(-30, 400));
    EXPECT_EQ(popup->hsv().saturation, 0);
    EXPECT_EQ(popup->hsv().value, 0);
    drag(square, QPoint(10, 10), QPoint(400, -30));
    EXPECT_EQ(popup->hsv().saturation, 1);
    EXPECT_EQ(popup->hsv().value, 1);
    EXPECT_EQ(answer, std::nullopt) << "dragging commits nothing";
}

TEST_F(ColorPickerTest, HueAtTheFarRightIsRedAgain) {
    ColorPickerPopup* popup = open(0xFF00FF00);
    ASSERT_NE(popup, nullptr);
    HueStrip* strip = popup->hueStrip();
    drag(strip, QPoint(100, 9), QPoint(strip->width() + 40, 9));
    // The hue stays 360 rather than becoming 0, though both give the same red code.
    EXPECT_EQ(popup->hsv().hue, 360);
    EXPECT_EQ(popup->code(), "#FF0000");
    // The strip starts 8 px inside its widget, so 8 + 124 is its middle and gives hue 180.
    drag(strip, QPoint(100, 9), QPoint(8 + 124, 9));
    EXPECT_EQ(popup->hsv().hue, 180);
    EXPECT_EQ(popup->code(), "#00FFFF");
}

TEST_F(ColorPickerTest, UseReturnsTheColourWithItsAlpha) {
    ColorPickerPopup* popup = open(0x80FF0000);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->code(), "#FF0000");
    QTest::mouseClick(popup->square(), Qt::LeftButton, {}, QPoint(124, 75));
    QTest::mouseClick(popup->useButton(), Qt::LeftButton);
    waitForAnswer();
    ASSERT_TRUE(answer.has_value());
    // The click sets saturation and value to 0.5. Red becomes 127.5, rounded to 0x80, green and
    // blue 63.75, rounded to 0x40, and the alpha 0x80 is the one passed in, although the code
    // label does not show it.
    EXPECT_EQ(*answer, std::optional<std::uint32_t>(0x80804040));
    // Deferred deletions wait for a running event loop, which a test does not have, so they are
    // delivered explicitly before looking for the popup.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(window.findChild<ColorPickerPopup*>(), nullptr);
}

TEST_F(ColorPickerTest, CancelBarrierAndEscapeReturnNothing) {
    // The unary plus turns each lambda into a plain function pointer; without it their types
    // differ and the list could not be deduced.
    const auto dismissals = {
        +[](ColorPickerPopup& p) { QTest::mouseClick(p.cancelButton(), Qt::LeftButton); },
        +[](ColorPickerPopup& p) { QTest::mouseClick(&p, Qt::LeftButton, {}, QPoint(5, 5)); },
        +[](ColorPickerPopup& p) { QTest::keyClick(&p, Qt::Key_Escape); },
    };
    int index = 0;
    for (const auto dismiss : dismissals) {
        answer.reset();
        ColorPickerPopup* popup = open(0xFF3FD42B);
        ASSERT_NE(popup, nullptr) << index;
        // Changes the colour first, so an empty answer proves that the edit is thrown away and not
        // just that nothing was picked.
        QTest::mouseClick(popup->square(), Qt::LeftButton, {}, QPoint(10, 10));
        dismiss(*popup);
        waitForAnswer();
        ASSERT_TRUE(answer.has_value()) << index;
        EXPECT_EQ(*answer, std::nullopt) << index;
        // Removes the closed popup now, so that the next open() finds the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ++index;
    }
}

}  // namespace
}  // namespace pictavo
