/*
 * Checks the quick overlay's texts, controls, closing rules, layout and painted look. inputs()
 * supplies callbacks that note plain actions in `calls` and settings changes in `reported`, and
 * make() builds the fixture's single screen from them, replacing the one before. The screen
 * reports a changed copy of its settings but goes on showing the old ones until setSettings is
 * called, so tests look at both sides. The look tests work out the expected colours step by step,
 * with blur, dim, glass and tile fill laid over one another, and compare them with pixels of a
 * grabbed image.
 */
#include "app/screens/quick_overlay_screen.h"
#include "unit/app/choose_entry.h"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include "app/components/glass/glass_container.h"
#include "app/components/recording/dropdown_button.h"
#include "app/components/recording/quick_tile.h"
#include "app/components/recording/quick_toggle.h"
#include "app/theme/icons.h"
#include "app/theme/text_runs.h"
#include "unit/app/look_test_support.h"

namespace pictavo {
namespace {

using testing::chooseEntry;

using look_test::colorDistance;
using look_test::grabImage;
using look_test::inScreen;
using look_test::nearest;
using look_test::over;
using look_test::snapshot;
using Tile = QuickOverlayScreen::Tile;

// The alpha byte comes from 0.55 * 255 = 140.25, cut to 140 or 0x8C. It takes fromRgba to keep it,
// since QColor built straight from the number ignores alpha.
const QColor kDim = QColor::fromRgba(0x8C04141A);  // 0xFF04141A at 0.55

// Each of the four values differs from what a default RecordingSettings shows (original size, 30
// fps, audio on, microphone off), so a control that ignores its settings is noticed.
RecordingSettings unusualSettings() {
    return RecordingSettings(RecordingSettings::Fields{
        .outputHeight = 2160, .fps = 120, .systemAudio = false, .microphone = true});
}

// Half white, half black, split at x = 400.
QImage sharpEdge(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    // Whole-number halving puts the edge at 398 for a width of 797, and the blur test halves the
    // same way. The temporary painter is gone at the end of this statement, so painting has
    // finished before the image is returned.
    QPainter(&image).fillRect(0, 0, size.width() / 2, size.height(), Qt::white);
    return image;
}

class QuickOverlayScreenTest : public ::testing::Test {
protected:
    void SetUp() override { look_test::ensureFonts(); }
    void TearDown() override {
        // A menu left open would grab the pointer of the next test.
        if (screen) {
            for (DropdownButton* menu : {screen->resolutionMenu(), screen->frameRateMenu()}) {
                if (QMenu* open = menu->openMenu()) {
                    open->close();
                }
            }
        }
    }

    // The lambda keeps the bare pointer, not a copy of the text, so `name` has to outlive the
    // screen. String literals do.
    std::function<void()> record(const char* name) {
        return [this, name] { calls.emplace_back(name); };
    }

    // By default the overlay has a shortcut and recording has none. A test changes the fields it
    // cares about before passing the result to make().
    QuickOverlayScreen::Inputs inputs(std::optional<QImage> image = std::nullopt) {
        return QuickOverlayScreen::Inputs{
            .image = std::move(image),
            .settings = RecordingSettings(),
            .overlayHint = QStringLiteral("Alt+X"),
            .recordHint = std::nullopt,
            .onScreenshot = record("screenshot"),
            .onRecordScreen = record("recordScreen"),
            .onRecordArea = record("recordArea"),
            .onRecordings = record("recordings"),
            .onSettings = record("settings"),
            .onSettingsChanged = [this](RecordingSettings s) { reported.push_back(std::move(s)); },
            .onClose = record("close"),
        };
    }

    QuickOverlayScreen& make(QuickOverlayScreen::Inputs in, QSize size = {800, 600},
                             const PictavoPalette& palette = PictavoPalette::dark()) {
        // Assigning here destroys the previous screen, so a reference returned by an earlier
        // make() must not be used after the next call.
        screen = std::make_unique<QuickOverlayScreen>(palette, std::move(in));
        screen->resize(size);
        screen->show();
        // A widget has keyboard focus only in the active window, and the Escape test starts by
        // checking for that focus.
        QApplication::setActiveWindow(screen.get());
        return *screen;
    }
    QuickOverlayScreen& make() { return make(inputs()); }

    static void click(QWidget* widget) {
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }
    std::unique_ptr<QuickOverlayScreen> screen;
    std::vector<std::string> calls;
    // One entry for each reported change, in order. It belongs to the fixture and not to the
    // screen, so it carries over when a test builds several screens.
    std::vector<RecordingSettings> reported;
};

// --- Texts ---------------------------------------------------------------------------------------

TEST_F(QuickOverlayScreenTest, HintAndSubtitleAppearOnlyForShortcutsThatAreSet) {
    struct Case {
        std::optional<QString> overlayHint;
        std::optional<QString> recordHint;
    };
    const Case cases[] = {{std::nullopt, std::nullopt},
                          {QStringLiteral("Alt+X"), std::nullopt},
                          {std::nullopt, QStringLiteral("Ctrl+Alt+R")},
                          {QStringLiteral("Ctrl+Shift+F9"), QStringLiteral("Ctrl+Alt+R")}};
    const auto check = [](const QuickOverlayScreen& shown, const Case& c) {
        // Compared as optionals, so that having no hint at all is told apart from an empty one.
        EXPECT_EQ(shown.hintText(), c.overlayHint
                                        ? std::optional(*c.overlayHint + " or Esc to close")
                                        : std::nullopt);
        EXPECT_EQ(shown.tile(Tile::recordScreen)->options().subtitle, c.recordHint);
        for (const Tile other : {Tile::screenshot, Tile::recordArea, Tile::recordings}) {
            EXPECT_FALSE(shown.tile(other)->options().subtitle.has_value());
        }
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.overlayHint.value_or("-").toStdString() + " / " +
                     c.recordHint.value_or("-").toStdString());
        QuickOverlayScreen::Inputs in = inputs();
        in.overlayHint = c.overlayHint;
        in.recordHint = c.recordHint;
        const QuickOverlayScreen& built = make(std::move(in));
        check(built, c);
        // The same screen shows other shortcuts handed in later.
        const Case flipped{c.recordHint, c.overlayHint};
        // Swapping the two shortcuts makes texts come and go on a live screen: with only Alt+X set
        // at first, the hint has to vanish and the subtitle has to appear.
        screen->setHints(flipped.overlayHint, flipped.recordHint);
        check(*screen, flipped);
    }
}

TEST_F(QuickOverlayScreenTest, QuickControlsReadTheSettingsTheyAreGiven) {
    QuickOverlayScreen& shown = make();
    EXPECT_EQ(shown.resolutionMenu()->label(), "Original");
    EXPECT_EQ(shown.frameRateMenu()->label(), "30 fps");
    EXPECT_EQ(shown.systemAudioToggle()->text(), "Computer audio: on");
    EXPECT_EQ(shown.systemAudioToggle()->shownIcon(), icons::volumeUp);
    EXPECT_EQ(shown.microphoneToggle()->text(), "Microphone: off");
    EXPECT_EQ(shown.microphoneToggle()->shownIcon(), icons::micOff);

    shown.setSettings(unusualSettings());
    EXPECT_EQ(shown.resolutionMenu()->label(), "4K (2160p)");
    EXPECT_EQ(shown.frameRateMenu()->label(), "120 fps");
    EXPECT_EQ(shown.systemAudioToggle()->text(), "Computer audio: off");
    EXPECT_EQ(shown.systemAudioToggle()->shownIcon(), icons::volumeOff);
    EXPECT_EQ(shown.microphoneToggle()->text(), "Microphone: on");
    EXPECT_EQ(shown.microphoneToggle()->shownIcon(), icons::mic);
    // A longer text widens its button and the row stays inside the panel.
    const QRect panel = shown.panel()->geometry();
    EXPECT_TRUE(panel.contains(inScreen(shown.systemAudioToggle(), &shown)));
    // The size already matches the new text although the test has not run the event loop since
    // setSettings, so the row must be laid out again without waiting for a later event.
    EXPECT_EQ(shown.systemAudioToggle()->size(), shown.systemAudioToggle()->sizeHint());
}

TEST_F(QuickOverlayScreenTest, MenusOfferTheirChoicesInOrderWithZeroAsOriginal) {
    QuickOverlayScreen& shown = make();
    struct Case {
        DropdownButton* menu;
        QString tooltip;
        char16_t icon;
        QStringList labels;
    };
    const Case cases[] = {
        {shown.resolutionMenu(),
         "Resolution",
         icons::highQuality,
         {"Original", "1080p", "1440p", "4K (2160p)", "8K (4320p)"}},
        {shown.frameRateMenu(),
         "Frame rate",
         icons::speed,
         {"24 fps", "30 fps", "60 fps", "120 fps"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tooltip.toStdString());
        EXPECT_EQ(c.menu->toolTip(), c.tooltip);
        EXPECT_EQ(c.menu->look().icon, c.icon);
        EXPECT_EQ(c.menu->look().margins, QMarginsF(12, 8, 12, 8));
        click(c.menu);
        // The click returns while the menu is still open; a menu that blocked until it was closed
        // would leave the test stuck on the line above.
        QMenu* open = c.menu->openMenu();
        ASSERT_NE(open, nullptr);
        QStringList shownLabels;
        for (const QAction* action : open->actions()) {
            shownLabels << action->text();
        }
        EXPECT_EQ(shownLabels, c.labels);
        // Closed without picking an entry, which is the dismissal that the last check of this test
        // is about.
        open->close();
    }
    EXPECT_TRUE(reported.empty());  // dismissing changes nothing
}

TEST_F(QuickOverlayScreenTest, EachChangeReportsACopyWithOnlyItsFieldReplaced) {
    struct Case {
        const char* name;
        std::function<void(QuickOverlayScreen&)> act;
        RecordingSettings::Changes change;
    };
    // The expected values follow from the base settings. The switches flip what is there, so
    // computer audio goes from false to true and the microphone from true to false, and "Original"
    // stands for a height of 0.
    const Case cases[] = {
        {"resolution",
         [](auto& s) { chooseEntry(s.resolutionMenu(), "1440p"); },
         {.outputHeight = 1440}},
        {"resolution back to original",
         [](auto& s) { chooseEntry(s.resolutionMenu(), "Original"); },
         {.outputHeight = 0}},
        {"frame rate", [](auto& s) { chooseEntry(s.frameRateMenu(), "24 fps"); }, {.fps = 24}},
        {"computer audio", [](auto& s) { click(s.systemAudioToggle()); }, {.systemAudio = true}},
        {"microphone", [](auto& s) { click(s.microphoneToggle()); }, {.microphone = false}},
    };
    const RecordingSettings base = unusualSettings();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QuickOverlayScreen::Inputs in = inputs();
        in.settings = base;
        QuickOverlayScreen& shown = make(std::move(in));
        // The fixture keeps reports from earlier cases, and the count below is meant for this case
        // alone.
        reported.clear();
        c.act(shown);
        ASSERT_EQ(reported.size(), 1u);
        EXPECT_EQ(reported[0], base.copyWith(c.change));
        // Not stored yet, so not shown yet.
        EXPECT_EQ(shown.settings(), base);
        // These would read "1440p" or show the flipped switch if a control kept its own value
        // instead of following the settings it was given.
        EXPECT_EQ(shown.resolutionMenu()->label(), "4K (2160p)");
        EXPECT_EQ(shown.systemAudioToggle()->value(), false);
    }
    EXPECT_TRUE(calls.empty());
}

// --- Actions -------------------------------------------------------------------------------------

TEST_F(QuickOverlayScreenTest, TilesInOrderEachRunExactlyItsAction) {
    struct Case {
        Tile tile;
        QString caption;
        char16_t icon;
        // Empty means that the icon takes the palette's accent; a value is a fixed colour that
        // does not follow the theme.
        std::optional<QRgb> color;
        const char* action;
    };
    const Case cases[] = {
        {Tile::screenshot, "Screenshot", icons::crop, std::nullopt, "screenshot"},
        {Tile::recordScreen, "Record screen", icons::fiberManualRecord, 0xFFE5484D, "recordScreen"},
        {Tile::recordArea, "Record area", icons::screenshotRegion, std::nullopt, "recordArea"},
        {Tile::recordings, "Recordings", icons::videoLibrary, std::nullopt, "recordings"},
        {Tile::settings, "Settings", icons::settings, std::nullopt, "settings"},
    };
    QuickOverlayScreen& shown = make();
    // Lower than the left edge of a tile inside the window, so the first comparison holds; after
    // that each tile must start further right than the one before.
    int previousLeft = -1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        QuickTile* tile = shown.tile(c.tile);
        EXPECT_EQ(tile->options().caption, c.caption);
        EXPECT_EQ(tile->options().icon, c.icon);
        EXPECT_EQ(tile->iconColor(),
                  c.color ? QColor::fromRgba(*c.color) : shown.pictavoPalette().accent());
        const QRect at = inScreen(tile, &shown);
        EXPECT_GT(at.left(), previousLeft);
        previousLeft = at.left();
        calls.clear();
        click(tile);
        // Comparing the whole list also catches an action that runs twice or sets off a second
        // one.
        EXPECT_EQ(calls, std::vector<std::string>{c.action});
    }
}

TEST_F(QuickOverlayScreenTest, OnlyAClickOnTheDimOutsideThePanelCloses) {
    QuickOverlayScreen& shown = make();
    const QRect panel = shown.panel()->geometry();
    const QRect first = inScreen(shown.tile(Tile::screenshot), &shown);
    struct Case {
        const char* name;
        QPoint at;
        bool closes;
    };
    // Tiles are 12 apart, so 6 past the first one is in the gap. The corner case uses the radius
    // of 28: the arc's centre is 26 away both ways from a point 2 pixels in, which makes a
    // distance of about 36.8, so the point lies in the panel's rectangle but outside its rounded
    // shape.
    const Case cases[] = {
        {"between two tiles", QPoint(first.right() + 6, first.center().y()), false},
        {"on the panel's margin", QPoint(panel.center().x(), panel.top() + 8), false},
        {"on the divider row", QPoint(panel.left() + 10, panel.center().y()), false},
        {"outside the rounded corner", panel.topLeft() + QPoint(2, 2), true},
        {"above the panel", QPoint(panel.center().x(), panel.top() - 5), true},
        {"in the window's corner", QPoint(3, 596), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calls.clear();
        // Sends the click to the widget under the point, as a real pointer would. childAt returns
        // null where there is no child, and then the screen itself is the target.
        QWidget* target = shown.childAt(c.at) ? shown.childAt(c.at) : &shown;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&shown, c.at));
        EXPECT_EQ(calls, c.closes ? std::vector<std::string>{"close"} : std::vector<std::string>{});
    }
    // A press on the panel released over the dim is no click on the dim.
    calls.clear();
    // The same point counted as the panel in the table above. Closing must therefore depend on
    // where the press began as well as on where the button was let go.
    QTest::mousePress(&shown, Qt::LeftButton, {}, QPoint(panel.center().x(), panel.top() + 8));
    QTest::mouseRelease(&shown, Qt::LeftButton, {}, QPoint(3, 3));
    EXPECT_TRUE(calls.empty());
}

TEST_F(QuickOverlayScreenTest, EscapeClosesAndIsConsumedOtherKeysPassOn) {
    QuickOverlayScreen& shown = make();
    EXPECT_TRUE(shown.hasFocus());
    const auto send = [&](QWidget* to, int key) {
        // Built by hand so that its accepted flag can be read after delivery; the flag is what
        // tells a consumed key from one that is passed on.
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(to, &event);
        return event.isAccepted();
    };
    EXPECT_TRUE(send(&shown, Qt::Key_Escape));
    EXPECT_EQ(calls, std::vector<std::string>{"close"});
    calls.clear();
    EXPECT_FALSE(send(&shown, Qt::Key_A));
    EXPECT_FALSE(send(&shown, Qt::Key_Return));
    EXPECT_TRUE(calls.empty());
    // With a control focused, Escape still reaches the screen.
    shown.microphoneToggle()->setFocus(Qt::TabFocusReason);
    // Sent to whichever widget has the focus, as the keyboard would do it, so Escape has to travel
    // up from there to the screen.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(calls, std::vector<std::string>{"close"});
    EXPECT_TRUE(reported.empty());
}

// --- Layout and look -----------------------------------------------------------------------------

TEST_F(QuickOverlayScreenTest, PanelIsCentredAcrossAndAFifthDownTheFreeHeight) {
    for (const QSize size : {QSize(800, 600), QSize(1920, 1080)}) {
        SCOPED_TRACE(size.width());
        QuickOverlayScreen& shown = make(inputs(), size);
        const QRect panel = shown.panel()->geometry();
        EXPECT_EQ(shown.panel()->options().radius, 28);
        EXPECT_EQ(shown.panel()->options().inset, QMargins(28, 22, 28, 22));
        // As wide as the tile row: five tiles 116 wide, 6 to each side of each.
        EXPECT_EQ(panel.width(), 28 + 5 * (6 + 116 + 6) + 28);
        // The panel is 28 + 5 * 128 + 28 = 696 wide. A window of 800 leaves 104, so 52 on each
        // side.
        EXPECT_LE(std::abs(panel.left() - (size.width() - panel.right() - 1)), 1);
        // Of the height the panel leaves free, 0.225 goes above it: a panel 200 high in a window
        // of 600 would start at 400 * 0.225 = 90.
        EXPECT_EQ(panel.top(), std::lround((size.height() - panel.height()) * 0.225));

        const QRect first = inScreen(shown.tile(Tile::screenshot), &shown);
        const QRect second = inScreen(shown.tile(Tile::recordScreen), &shown);
        EXPECT_EQ(first.size(), QSize(116, 124));
        // The panel's inset of 28 and then the tile's own side margin of 6. Two such margins meet
        // between neighbours, which gives the 12 below.
        EXPECT_EQ(first.left(), panel.left() + 28 + 6);
        EXPECT_EQ(second.left() - first.right() - 1, 12);
        // The header is found by its place as the first direct child of the panel's content, so a
        // widget created ahead of it there would be measured instead.
        const QRect header = inScreen(
            shown.panel()->child()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).front(),
            &shown);
        EXPECT_EQ(header.top(), panel.top() + 22);
        EXPECT_EQ(first.top() - header.bottom() - 1, 22);
        // A top plus a height is the first pixel below the menu, while QRect::bottom() is the last
        // one inside, hence the 1 added on the other side.
        EXPECT_EQ(shown.resolutionMenu()->mapTo(&shown, QPoint()).y() +
                      shown.resolutionMenu()->height() + 22,
                  panel.bottom() + 1);
    }
}

// The Gaussian's share of white at `x` for an edge between white (left) and black at `edge`.
double whiteShare(double x, double edge, double sigma) {
    // Gives 0.5 on the edge itself and nears 1 far to the left and 0 far to the right. One sigma
    // to the right, about 0.16 of the white is left.
    return 0.5 * std::erfc((x - edge) / (sigma * std::sqrt(2.0)));
}

TEST_F(QuickOverlayScreenTest, TheFrozenScreenIsBlurredWithSigma18AndClampedEdgesUnderTheDim) {
    // Sizes that the reduction divides and one it does not.
    for (const QSize size : {QSize(800, 600), QSize(797, 601)}) {
        SCOPED_TRACE(size.width());
        // The picture is as large as the screen, so one of its pixels is one screen pixel and
        // sigma is 18 in both.
        QuickOverlayScreen& shown = make(inputs(sharpEdge(size)), size);
        const QImage image = grabImage(shown);
        snapshot(image, QStringLiteral("quick_overlay_blur_%1").arg(size.width()));
        // The rows sampled below are 0 and 20. Were the panel any higher up, its glass could get
        // into the samples.
        ASSERT_GT(shown.panel()->geometry().top(), 40);
        // Along rows above the panel: the edge in the middle has become the Gaussian's ramp, and
        // the screen's edges, clamped, stay as bright (or dark) as the picture next to them.
        const int edge = size.width() / 2;
        const int last = size.width() - 1;
        // Samples at half, one, two and 3.3 sigmas on both sides of the edge follow the slope of
        // the ramp; those at both ends of the row test the clamping.
        for (const int x : {0, 1, 200, edge - 60, edge - 36, edge - 18, edge - 9, edge, edge + 9,
                            edge + 18, edge + 36, edge + 60, last - 200, last - 1, last}) {
            for (const int y : {0, 20}) {
                SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
                // A pixel stands for its centre, hence the 0.5. The first black column thus gets a
                // share of about 0.49, not exactly a half.
                const double white = whiteShare(x + 0.5, edge, 18);
                const QColor picture = QColor::fromRgbF(white, white, white);
                // The dim goes on after the blur. Pure white, for example, keeps 115 of 255 and
                // gains 2 from the dim's red of 4, so its red channel ends up at about 117.
                EXPECT_LE(colorDistance(image.pixelColor(x, y), over(kDim, picture)), 3);
            }
        }
    }
}

TEST_F(QuickOverlayScreenTest, TheBlurIsKeptReducedAndBuiltOnce) {
    QuickOverlayScreen& shown = make(inputs(sharpEdge({1920, 1080})), {1920, 1080});
    grabImage(shown);
    // The second paint must reuse the picture made for the first, which the count of 1 below
    // confirms.
    grabImage(shown);
    EXPECT_EQ(shown.backdropBuilds(), 1);
    EXPECT_EQ(shown.backdropPicture().reduction, 6);
    // The size follows from the reduction: 1920 / 6 = 320 and 1080 / 6 = 180.
    EXPECT_EQ(shown.backdropPicture().image.size(), QSize(320, 180));
    // A 4K grab behind a screen of half as many logical pixels (a scale of 2): the blur is wider
    // in the grab's pixels, and it is reduced further.
    QuickOverlayScreen& hiDpi = make(inputs(sharpEdge({3840, 2160})), {1920, 1080});
    // From here on `shown` must not be used, as make() has replaced the screen it refers to.
    grabImage(hiDpi);
    EXPECT_EQ(hiDpi.backdropPicture().reduction, 12);
    // Twice the pixels at twice the reduction, 3840 / 12 = 320, so the kept picture is no larger
    // than the one for the smaller grab.
    EXPECT_EQ(hiDpi.backdropPicture().image.size(), QSize(320, 180));
    // The grab now has 3840 / 1280 = 3 pixels to each screen pixel instead of 2, so the kept blur
    // no longer fits and has to be made once more.
    hiDpi.resize(1280, 720);
    grabImage(hiDpi);
    EXPECT_EQ(hiDpi.backdropBuilds(), 2);
}

// Where a tile without small print has its icon: a column of the icon, 10 and the caption,
// centred in the tile.
QPointF iconCentre(const QuickOverlayScreen& shown, Tile which) {
    const QuickTile* tile = shown.tile(which);
    // Measured with the tile's own caption style, so the expected position follows the font in use
    // and not a fixed line height.
    const double caption =
        measureTextLine({TextRun{tile->options().caption, tile->captionStyle()}}).height;
    const QRect box = inScreen(tile, &shown);
    // Half of the height left over lies above the icon, and 17 is half of its 34. With a caption
    // 20 high in a tile of 124, the centre is (124 - 64) / 2 + 17 = 47 below the tile's top.
    return QPointF(box.left() + box.width() / 2.0,
                   box.top() + (box.height() - (34 + 10 + caption)) / 2 + 17);
}

// What the glass filter does to a colour: saturation 1.3.
QColor saturated(QColor c) {
    const double luminance = 0.2126 * c.redF() + 0.7152 * c.greenF() + 0.0722 * c.blueF();
    // The same as luminance + 1.3 * (v - luminance): each channel moves away from the grey of
    // equal brightness, and a pure grey stays as it is. Strong colours can leave the range from 0
    // to 1, which is why the result is clamped.
    const auto channel = [&](double v) { return std::clamp(1.3 * v - 0.3 * luminance, 0.0, 1.0); };
    return QColor::fromRgbF(channel(c.redF()), channel(c.greenF()), channel(c.blueF()));
}

TEST_F(QuickOverlayScreenTest, GlassPanelTilesAndIconsInBothThemes) {
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        const PictavoPalette palette = PictavoPalette::forDark(dark);
        // Without a frozen screen the background is black; a black one looks the same.
        std::optional<QImage> black;
        // The light pass has no picture and the dark pass a black one, so the loop covers both
        // ways of painting the background against the same expected colour.
        if (dark) {
            black = QImage(800, 600, QImage::Format_RGB32);
            black->fill(Qt::black);
        }
        QuickOverlayScreen& shown = make(inputs(black), {800, 600}, palette);
        const QImage image = grabImage(shown);
        snapshot(image, QStringLiteral("quick_overlay_%1").arg(dark ? "dark" : "light"));
        const QColor dimmed = over(kDim, Qt::black);
        EXPECT_LE(colorDistance(image.pixelColor(5, 5), dimmed), 1);

        const QRect panel = shown.panel()->geometry();
        // The order matters: the filter works on the dimmed background, and the tint is laid over
        // its result. The blur can be left out of the sum because the background is one even
        // colour.
        const QColor glass = over(palette.glassTint(), saturated(dimmed));
        // Six pixels down is still inside the panel's top inset of 22, so this is bare glass with
        // no control on it.
        EXPECT_LE(colorDistance(image.pixelColor(panel.center().x(), panel.top() + 6), glass), 3);

        const QRect tile = inScreen(shown.tile(Tile::screenshot), &shown);
        const QColor tileFill = over(palette.subtleFill(), glass);
        // Four pixels above the tile's bottom edge, where the centred icon and caption do not
        // reach, so the fill itself is read.
        EXPECT_LE(colorDistance(image.pixelColor(tile.left() + 20, tile.bottom() - 4), tileFill),
                  3);
        // The icons, centred above the caption: the crop in `accent`, the record dot filled red
        // in both themes.
        const QPointF crop = iconCentre(shown, Tile::screenshot);
        // Looks for the closest pixel in the icon's 34 by 34 box instead of reading a fixed one,
        // since the crop has an open middle. Its thin strokes are softened at the edges, hence the
        // wide limit of 24.
        EXPECT_LE(nearest(image, QRectF(crop - QPointF(17, 17), QSizeF(34, 34)).toRect(),
                          palette.accent()),
                  24);
        const QPoint dot = iconCentre(shown, Tile::recordScreen).toPoint();
        // The centre and four points 8 away from it must all be red, which an outlined ring with
        // an empty middle would not pass.
        for (const QPoint d :
             {QPoint(0, 0), QPoint(-8, 0), QPoint(8, 0), QPoint(0, -8), QPoint(0, 8)}) {
            EXPECT_LE(colorDistance(image.pixelColor(dot + d), QColor::fromRgba(0xFFE5484D)), 2);
        }
    }
}

}  // namespace
}  // namespace pictavo
