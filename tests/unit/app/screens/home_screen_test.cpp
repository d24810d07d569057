/*
 * Drives a shown HomeScreen at 480 by 460 and checks its look and layout, the routing of clicks to
 * actions, the two looks of the shortcut chip, theme changes and when animations may run. `Calls`
 * hands the screen closures that append a name per action, so a test clicks and then compares the
 * whole list, which also catches double or stray calls. Looks are checked by counting pixels near
 * a colour inside a widget's rectangle, or by comparing whole images with those of a freshly built
 * screen. Widget coordinates serve directly as pixel coordinates of the grabbed image.
 */
#include "app/screens/home_screen.h"

#include <functional>
#include <string>

#include <QTest>

#include <gtest/gtest.h>

#include "app/components/buttons/icon_button.h"
#include "app/components/buttons/pill_button.h"
#include "app/components/buttons/text_link_button.h"
#include "app/components/glass/app_window_bar.h"
#include "app/components/glass/glass_container.h"
#include "app/components/glass/liquid_background.h"
#include "app/screens/home_screen_parts.h"
#include "app/theme/pictavo_palette.h"
#include "unit/app/look_test_support.h"

namespace pictavo {
namespace {

using look_test::colorDistance;
using look_test::countNear;
using look_test::grabImage;
using look_test::inScreen;
using look_test::snapshot;

const QString kLabel = QStringLiteral("Ctrl+Shift+S");

// Records which action ran, by name.
struct Calls {
    std::vector<std::string> names;
    // The closure keeps this object's address and the bare `name` pointer. So a Calls must stay in
    // place while a screen can still call into it, and `name` must be a string that lasts, such as
    // the literals used here.
    std::function<void()> record(const char* name) {
        return [this, name] { names.emplace_back(name); };
    }
    // Without `withRecord` the record action is an empty `std::function`, which is how the screen
    // learns that its record button must stay hidden. The other six actions are set either way.
    HomeScreen::Actions actions(bool withRecord = false) {
        return HomeScreen::Actions{
            .onCapture = record("capture"),
            .onChangeShortcut = record("changeShortcut"),
            .onAbout = record("about"),
            .onProfile = record("profile"),
            .onQuit = record("quit"),
            .onMinimize = record("minimize"),
            .onRecord = withRecord ? record("record") : std::function<void()>()};
    }
};

class HomeScreenTest : public ::testing::Test {
protected:
    void SetUp() override { look_test::ensureFonts(); }

    std::unique_ptr<HomeScreen> make(const PictavoPalette& palette, bool registered = true,
                                     bool withRecord = false) {
        auto screen =
            std::make_unique<HomeScreen>(palette, kLabel, registered, calls.actions(withRecord));
        screen->resize(480, 460);
        screen->show();
        return screen;
    }

    Calls calls;
};

// --- Look ----------------------------------------------------------------------------------------

TEST_F(HomeScreenTest, SnapshotsOfBothThemesAndChipLooks) {
    for (const bool dark : {false, true}) {
        for (const bool registered : {true, false}) {
            // The record action is tied to `!registered`, so four images cover both themes, both
            // chip looks and both states of the record button, where the full set of combinations
            // would take eight.
            auto screen = make(PictavoPalette::forDark(dark), registered, !registered);
            const QImage image = grabImage(*screen);
            EXPECT_EQ(image.size(), QSize(480, 460));
            snapshot(image, QStringLiteral("home_%1_%2")
                                .arg(dark ? "dark" : "light", registered ? "ok" : "in_use"));
        }
    }
}

TEST_F(HomeScreenTest, BackgroundCornersShowTheGradientOfTheTheme) {
    // The bottom corners lie outside the card: they show the liquid background.
    const auto light = grabImage(*make(PictavoPalette::light()));
    const auto dark = grabImage(*make(PictavoPalette::dark()));
    // In a 480 by 460 window the last column is 479 and the last row 459, so these points lie one
    // pixel in from the edges.
    for (const QPoint corner : {QPoint(1, 458), QPoint(478, 458)}) {
        EXPECT_GT(light.pixelColor(corner).lightness(), 200) << corner.x();
        EXPECT_LT(dark.pixelColor(corner).lightness(), 30) << corner.x();
    }
    // Beside the card, the gradient of the text.
    for (const QPoint p : {QPoint(470, 70), QPoint(10, 200), QPoint(240, 455), QPoint(1, 458)}) {
        // A pixel covers a square from its coordinate to the next, so its colour belongs to its
        // middle: pixel (1, 458) is compared with the gradient at (1.5, 458.5).
        const QPointF centre = QPointF(p) + QPointF(0.5, 0.5);
        EXPECT_LE(colorDistance(light.pixelColor(p),
                                look_test::expectedGradient(false, QSizeF(480, 460), centre)),
                  2);
        EXPECT_LE(colorDistance(dark.pixelColor(p),
                                look_test::expectedGradient(true, QSizeF(480, 460), centre)),
                  2);
    }
}

TEST_F(HomeScreenTest, LayoutFollowsTheText) {
    auto screen = make(PictavoPalette::light());
    // Top bar: 48 high across the window, the body extends behind it.
    EXPECT_EQ(screen->bar()->geometry(), QRect(0, 0, 480, 48));
    EXPECT_EQ(screen->background()->geometry(), QRect(0, 0, 480, 460));
    // Actions at the right, "About" then "Profile", then 6 px.
    const QRect about = inScreen(screen->aboutButton(), screen.get());
    const QRect profile = inScreen(screen->profileButton(), screen.get());
    // `right()` is the last column inside: with 6 px free at the edge it is 480 - 6 - 1 = 473.
    EXPECT_EQ(profile.right(), 480 - 6 - 1);
    EXPECT_EQ(about.right() + 1, profile.left());
    EXPECT_EQ(screen->aboutButton()->options().iconSize, 20);
    EXPECT_EQ(screen->aboutButton()->options().color, PaletteRole::textMuted);
    EXPECT_EQ(screen->profileButton()->options().iconSize, 22);
    EXPECT_EQ(screen->profileButton()->options().color, PaletteRole::accent);
    EXPECT_EQ(screen->aboutButton()->toolTip(), QStringLiteral("About"));
    EXPECT_EQ(screen->profileButton()->toolTip(), QStringLiteral("Profile"));

    // The card: centred in the window less the margin (28, 60, 28, 12), radius 20.
    const QRect card = screen->card()->geometry();
    const QRect area(28, 60, 480 - 56, 460 - 72);
    EXPECT_TRUE(area.contains(card))
        << card.x() << "," << card.y() << " " << card.width() << "x" << card.height();
    EXPECT_LE(std::abs((card.left() - area.left()) - (area.right() - card.right())), 1);
    EXPECT_LE(std::abs((card.top() - area.top()) - (area.bottom() - card.bottom())), 1);
    EXPECT_EQ(screen->card()->options().radius, 20);

    // The column, centred in the card, in order.
    const QRect capture =
        inScreen(screen->captureButton(), screen.get(), screen->captureButton()->pillRect());
    const QRect chip = inScreen(screen->shortcutChip(), screen.get());
    const QRect settings = inScreen(screen->changeShortcutButton(), screen.get());
    const QRect minimize = inScreen(screen->minimizeLink(), screen.get());
    const QRect quit = inScreen(screen->quitLink(), screen.get());
    EXPECT_LE(std::abs(capture.center().x() - card.center().x()), 1);
    // Chip and settings button share a row 32 px high that starts 12 px under the pill, and the
    // chip is centred in it: a chip 28 px high would begin at 12 + (32 - 28) / 2 = 14.
    EXPECT_EQ(chip.top() - capture.bottom() - 1, 12 + (32 - chip.height()) / 2);
    EXPECT_EQ(settings.size(), QSize(32, 32));
    EXPECT_EQ(settings.left() - chip.right() - 1, 8);
    EXPECT_EQ(settings.top() - capture.bottom() - 1, 12);
    // Chip, gap and button are centred as one group, so the midpoint of its outer edges is
    // compared and not that of the chip.
    EXPECT_LE(std::abs((chip.left() + settings.right()) / 2 - card.center().x()), 1);
    EXPECT_EQ(minimize.top() - settings.bottom() - 1, 14);
    EXPECT_LT(minimize.right(), quit.left());
    EXPECT_EQ(screen->changeShortcutButton()->toolTip(), QStringLiteral("Change shortcut"));
    // Inner spacing of the card: 22 above the logo, 22 below the links.
    EXPECT_EQ(card.bottom() - std::max(minimize.bottom(), quit.bottom()), 22);
    // No record button without its action.
    EXPECT_EQ(screen->recordButton(), nullptr);
    // The accessor gives null while the action is missing, yet the widget still exists and is
    // merely hidden, which is why it has to be found by object name.
    EXPECT_EQ(screen->findChild<PillButton*>(QStringLiteral("recordButton"))->isVisible(), false);
}

TEST_F(HomeScreenTest, CaptureIsTheFilledNormalPillWithTheCropIcon) {
    auto screen = make(PictavoPalette::dark());
    const PillButton::Options& o = screen->captureButton()->options();
    EXPECT_EQ(o.labelText, QStringLiteral("Capture region"));
    EXPECT_FALSE(o.glass);
    EXPECT_FALSE(o.compact);
    EXPECT_TRUE(o.icon.has_value());
    const QImage image = grabImage(*screen);
    const QRect pill =
        inScreen(screen->captureButton(), screen.get(), screen->captureButton()->pillRect());
    EXPECT_LE(colorDistance(image.pixelColor(pill.left() + 8, pill.center().y()),
                            PictavoPalette::brandPrimary()),
              14);
}

// --- Actions -------------------------------------------------------------------------------------

struct ClickCase {
    // Serves as the lookup key for `findChild` and as the name of the test instance, so it must be
    // unique and made of letters, digits or underscores, as GoogleTest requires.
    const char* objectName;
    const char* action;
};

// Adds a parameter to the plain fixture while keeping its `make` and `calls`; a class of its own
// is needed because the tests written with TEST_F have no parameter.
class HomeScreenClickTest : public HomeScreenTest,
                            public ::testing::WithParamInterface<ClickCase> {};

TEST_P(HomeScreenClickTest, EachControlCallsExactlyItsAction) {
    const ClickCase c = GetParam();
    auto screen = make(PictavoPalette::light(), true, true);
    auto* target = screen->findChild<QWidget*>(QString::fromLatin1(c.objectName));
    ASSERT_NE(target, nullptr) << c.objectName;
    QPoint at = target->rect().center();
    // A pill is clicked at the centre of its `pillRect()`, which need not be the centre of the
    // widget.
    if (auto* pill = qobject_cast<PillButton*>(target)) {
        at = pill->pillRect().center();
    }
    QTest::mouseClick(target, Qt::LeftButton, {}, at);
    EXPECT_EQ(calls.names, std::vector<std::string>{c.action});
}

INSTANTIATE_TEST_SUITE_P(Buttons, HomeScreenClickTest,
                         ::testing::Values(ClickCase{"aboutButton", "about"},
                                           ClickCase{"profileButton", "profile"},
                                           ClickCase{"captureButton", "capture"},
                                           ClickCase{"changeShortcutButton", "changeShortcut"},
                                           ClickCase{"minimizeLink", "minimize"},
                                           ClickCase{"quitLink", "quit"},
                                           ClickCase{"recordButton", "record"}),
                         [](const auto& info) { return std::string(info.param.objectName); });

TEST_F(HomeScreenTest, ClicksAtTheirPlacesInTheWindowReachTheRightControl) {
    auto screen = make(PictavoPalette::light());
    // Finds the widget by position, as a real click would, so a control covered by another widget
    // fails here though a click sent to it by name would work. ASSERT inside the lambda leaves
    // only the lambda; the missing name then shows up in the comparison at the end.
    const auto clickAt = [&](QPoint p) {
        QWidget* target = screen->childAt(p);
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(screen.get(), p));
    };
    const QRect pill =
        inScreen(screen->captureButton(), screen.get(), screen->captureButton()->pillRect());
    clickAt(pill.center());
    clickAt(inScreen(screen->changeShortcutButton(), screen.get()).center());
    clickAt(inScreen(screen->quitLink(), screen.get()).center());
    clickAt(inScreen(screen->profileButton(), screen.get()).center());
    EXPECT_EQ(calls.names,
              (std::vector<std::string>{"capture", "changeShortcut", "quit", "profile"}));
}

TEST_F(HomeScreenTest, TheChipItselfDoesNotReact) {
    auto screen = make(PictavoPalette::light());
    home::ShortcutChip* chip = screen->shortcutChip();
    QTest::mouseClick(chip, Qt::LeftButton, {}, chip->rect().center());
    // The second click goes to the screen itself at the chip's place, 4 px in from its left end,
    // so neither widget may treat that spot as a control.
    QTest::mouseClick(screen.get(), Qt::LeftButton, {},
                      chip->mapTo(screen.get(), QPoint(4, chip->height() / 2)));
    EXPECT_TRUE(calls.names.empty());
}

TEST_F(HomeScreenTest, KeyboardActivatesTheFocusedControl) {
    auto screen = make(PictavoPalette::light());
    screen->captureButton()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(screen->captureButton(), Qt::Key_Return);
    EXPECT_EQ(calls.names, std::vector<std::string>{"capture"});
}

TEST_F(HomeScreenTest, ActionsCanBeReplaced) {
    auto screen = make(PictavoPalette::light());
    Calls other;
    screen->setActions(other.actions(true));
    ASSERT_NE(screen->recordButton(), nullptr);
    QTest::mouseClick(screen->quitLink(), Qt::LeftButton);
    EXPECT_TRUE(calls.names.empty());
    EXPECT_EQ(other.names, std::vector<std::string>{"quit"});
    // Besides taking the record button away again, this gives the screen back closures into the
    // fixture: `other` is declared after `screen` and so is destroyed before it.
    screen->setActions(calls.actions(false));
    EXPECT_EQ(screen->recordButton(), nullptr);
}

TEST_F(HomeScreenTest, AnActionMayRemoveTheScreen) {
    // A raw pointer, because the action deletes the screen from inside the click being handled.
    // The button goes with the screen, so nothing on the click path may touch either once the
    // action returns. The screen starts with empty actions, as the closure needs the finished
    // variable to refer to.
    auto* screen = new HomeScreen(PictavoPalette::light(), kLabel, true, {});
    screen->resize(480, 460);
    screen->show();
    HomeScreen::Actions actions;
    actions.onAbout = [&screen] {
        delete screen;
        screen = nullptr;
    };
    screen->setActions(actions);
    QTest::mouseClick(screen->aboutButton(), Qt::LeftButton);
    EXPECT_EQ(screen, nullptr);
}

// --- The chip's two looks ------------------------------------------------------------------------

TEST_F(HomeScreenTest, RegisteredChipShowsTheAccentLabel) {
    for (const bool dark : {false, true}) {
        const PictavoPalette palette = PictavoPalette::forDark(dark);
        auto screen = make(palette, true);
        home::ShortcutChip* chip = screen->shortcutChip();
        // The two spaces at the end are the gap to the label: caption and label are adjacent runs,
        // 0 and 1, of one text.
        EXPECT_EQ(chip->caption(), QStringLiteral("Shortcut  "));
        EXPECT_EQ(chip->labelColor(), palette.accent());
        EXPECT_EQ(chip->fillColor(), palette.subtleFill());
        EXPECT_EQ(chip->borderColor(), palette.outline());
        const std::vector<TextRun> runs = chip->runs();
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_EQ(runs[1].text, kLabel);
        EXPECT_FALSE(runs[1].strikeThrough);
        EXPECT_EQ(runs[1].style.family, QStringLiteral("Outfit"));
        EXPECT_EQ(runs[1].style.weight, 600);
        EXPECT_DOUBLE_EQ(runs[1].style.letterSpacing, 0.3);
        EXPECT_EQ(runs[0].style.size, 12);
        EXPECT_EQ(runs[0].style.color, palette.textMuted());

        const QImage image = grabImage(*screen);
        const QRect area = inScreen(chip, screen.get());
        const QColor warning = QColor::fromRgba(dark ? 0xFFFFB454 : 0xFFA35F00);
        // Presence is tested with a narrow tolerance and absence with a wide one, so both checks
        // are strict in their own direction.
        EXPECT_GT(countNear(image, area, palette.accent(), 12), 15);
        EXPECT_EQ(countNear(image, area, warning, 30), 0);
    }
}

TEST_F(HomeScreenTest, ChipOfAShortcutHeldElsewhereWarnsInTheThemesWarningColour) {
    for (const bool dark : {false, true}) {
        const PictavoPalette palette = PictavoPalette::forDark(dark);
        // Written out as alpha, red, green, blue and not taken from the chip, so that
        // `warningColor()` is tested as well; the darker tone goes with the light theme.
        const QColor warning = QColor::fromRgba(dark ? 0xFFFFB454 : 0xFFA35F00);
        auto screen = make(palette, false);
        home::ShortcutChip* chip = screen->shortcutChip();
        EXPECT_EQ(chip->caption(), QStringLiteral("In use by another app  "));
        EXPECT_EQ(home::ShortcutChip::warningColor(palette), warning);
        EXPECT_EQ(chip->labelColor(), warning);
        QColor fill = warning;
        fill.setAlphaF(0.08f);
        QColor border = warning;
        border.setAlphaF(0.5f);
        EXPECT_EQ(chip->fillColor(), fill);
        EXPECT_EQ(chip->borderColor(), border);
        EXPECT_TRUE(chip->runs()[1].strikeThrough);

        const QImage image = grabImage(*screen);
        snapshot(image, QStringLiteral("chip_in_use_%1").arg(dark ? "dark" : "light"));
        const QRect area = inScreen(chip, screen.get());
        // The warning triangle and the struck-through label.
        EXPECT_GT(countNear(image, area, warning, 12), 25);
        EXPECT_EQ(countNear(image, area, palette.accent(), 6), 0);
        // The strike line crosses the label in the warning colour: a horizontal run of it.
        int longestRun = 0;
        // Looks in each row for the longest unbroken stretch near the warning colour; a miss sets
        // the count back to 0. Near, near, miss, near, near, near gives 1, 2, 0, 1, 2, 3 and so a
        // longest run of 3. The strokes of letters give short runs, so more than 30 points to the
        // strike line.
        for (int y = area.top(); y <= area.bottom(); ++y) {
            int run = 0;
            for (int x = area.left(); x <= area.right(); ++x) {
                run = colorDistance(image.pixelColor(x, y), warning) <= 40 ? run + 1 : 0;
                longestRun = std::max(longestRun, run);
            }
        }
        EXPECT_GT(longestRun, 30);
    }
}

TEST_F(HomeScreenTest, ChipSwitchesLooksAsSoonAsTheRegistrationChanges) {
    auto reference = make(PictavoPalette::light(), true);
    const QImage registered = grabImage(*reference);
    auto screen = make(PictavoPalette::light(), false);
    // Shows that the two looks differ at all, without which the equality after the switch would
    // prove nothing.
    EXPECT_NE(grabImage(*screen), registered);
    screen->setShortcutRegistered(true);
    EXPECT_TRUE(screen->shortcutRegistered());
    EXPECT_EQ(grabImage(*screen), registered);
    screen->setShortcutLabel(QStringLiteral("Alt+PgDn"));
    EXPECT_EQ(screen->shortcutLabel(), QStringLiteral("Alt+PgDn"));
    EXPECT_EQ(screen->shortcutChip()->runs()[1].text, QStringLiteral("Alt+PgDn"));
}

// --- Theme switch --------------------------------------------------------------------------------

TEST_F(HomeScreenTest, ThemeSwitchRecoloursEverything) {
    auto screen = make(PictavoPalette::light());
    // The image itself is not needed, but painting once in light gives any drawing kept from that
    // pass a chance to show up after the switch.
    grabImage(*screen);
    screen->setPictavoPalette(PictavoPalette::dark());
    const QImage switched = grabImage(*screen);
    snapshot(switched, QStringLiteral("home_switched_to_dark"));
    // Exactly what a screen built dark shows: background, bar, card, wordmark, chip.
    EXPECT_EQ(switched, grabImage(*make(PictavoPalette::dark())));
    // No pixel of the light background remains in the background areas around the card.
    const QRect card = screen->card()->geometry();
    // Starts below the 48-px bar and leaves out the card with 2 px around it, where its edge may
    // blend into the background. ASSERT ends the test at the first bad pixel instead of reporting
    // thousands.
    for (int y = 48; y < 460; ++y) {
        for (int x = 0; x < 480; ++x) {
            if (!card.adjusted(-2, -2, 2, 2).contains(x, y)) {
                ASSERT_LT(switched.pixelColor(x, y).lightness(), 60) << x << "," << y;
            }
        }
    }
    // And back.
    screen->setPictavoPalette(PictavoPalette::light());
    EXPECT_EQ(grabImage(*screen), grabImage(*make(PictavoPalette::light())));
}

TEST_F(HomeScreenTest, InBetweenPalettesOfTheSwitchAnimationPaintInBetween) {
    auto screen = make(PictavoPalette::light());
    const int light = grabImage(*screen).pixelColor(1, 458).lightness();
    screen->setPictavoPalette(
        PictavoPalette::lerp(PictavoPalette::light(), PictavoPalette::dark(), 0.5));
    const int middle = grabImage(*screen).pixelColor(1, 458).lightness();
    screen->setPictavoPalette(PictavoPalette::dark());
    const int dark = grabImage(*screen).pixelColor(1, 458).lightness();
    // The middle must keep more than 40 from both ends: with 10 for dark and 240 for light, only
    // 51 to 199 would pass, so a palette that jumps to either end fails.
    EXPECT_LT(dark + 40, middle);
    EXPECT_LT(middle + 40, light);
}

TEST_F(HomeScreenTest, HeadlineInkFollowsTheVariant) {
    for (const bool dark : {false, true}) {
        const PictavoPalette palette = PictavoPalette::forDark(dark);
        auto screen = make(palette);
        const std::vector<TextRun> runs = home::Headline::runs(palette);
        ASSERT_EQ(runs.size(), 2u);
        EXPECT_EQ(runs[0].text + runs[1].text, QStringLiteral("Ready to capture."));
        EXPECT_EQ(runs[0].style.color, dark ? QColor(Qt::white) : palette.textPrimary());
        EXPECT_EQ(runs[0].style.size, 26);
        EXPECT_EQ(runs[0].style.weight, 700);
        EXPECT_DOUBLE_EQ(runs[0].style.letterSpacing, -0.3);
        EXPECT_DOUBLE_EQ(runs[0].style.height, 1.15);
        // A gradient has no single colour to look for, so the image check further down uses
        // `brandSecondary()` as its sample.
        EXPECT_EQ(runs[1].brush.style(), Qt::LinearGradientPattern);
        auto* headline = screen->findChild<home::Headline*>();
        ASSERT_NE(headline, nullptr);
        const QImage image = grabImage(*screen);
        const QRect area = inScreen(headline, screen.get());
        EXPECT_GT(countNear(image, area, runs[0].style.color, 4), 40);
        // "capture." keeps the brand gradient in both variants.
        EXPECT_GT(countNear(image, area, PictavoPalette::brandSecondary(), 6), 40);
    }
}

// --- Animations ----------------------------------------------------------------------------------

TEST_F(HomeScreenTest, NoAnimationRunsWhileDisabledOrHidden) {
    auto screen = make(PictavoPalette::light());
    PillButton* capture = screen->captureButton();
    const QPoint at = capture->pillRect().center();

    screen->setAnimationsEnabled(false);
    QTest::mousePress(capture, Qt::LeftButton, {}, at);
    // The button is still held down here, the moment at which a press effect would run; release
    // and plain clicks are checked after it.
    EXPECT_FALSE(screen->isAnimating());
    QTest::mouseRelease(capture, Qt::LeftButton, {}, at);
    EXPECT_FALSE(screen->isAnimating());
    QTest::mouseClick(screen->quitLink(), Qt::LeftButton);
    QTest::mouseClick(screen->changeShortcutButton(), Qt::LeftButton);
    EXPECT_FALSE(screen->isAnimating());

    screen->setAnimationsEnabled(true);
    QTest::mousePress(capture, Qt::LeftButton, {}, at);
    // Proves that a press does start an animation, so the earlier false results come from the
    // switch. The button stays pressed while the screen is hidden, so hiding alone must stop it.
    EXPECT_TRUE(screen->isAnimating());
    screen->hide();
    EXPECT_FALSE(screen->isAnimating());
}

}  // namespace
}  // namespace pictavo
