/*
 * Checks the bar that sets up a recording: where it goes relative to the selected area, what its
 * controls show and what they report. Placement is tested first as a plain function, then through
 * the widget. The bar never stores a change itself; it passes a changed copy of its settings to a
 * callback and shows new values when setSettings() is called. The fixture's callbacks just record
 * the calls, so tests can check both what was reported and that nothing else was.
 */
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include "app/components/buttons/filled_button.h"
#include "app/components/buttons/icon_button.h"
#include "app/components/recording/dropdown_button.h"
#include "app/components/recording/record_setup_bar.h"
#include "app/theme/icons.h"
#include "unit/app/choose_entry.h"
#include "unit/app/components/look_components.h"

namespace pictavo {
namespace {

using testing::chooseEntry;

using look_test::countNear;
using look_test::grabImage;
using look_test::LookComponents;

// The expected origin is the bar's top left corner, in the same coordinates as the selection.
struct PlacementCase {
    const char* name;
    QRectF selection;
    QSize screen;
    QPointF origin;
};

TEST(RecordSetupBarPlacement, FollowsTheSelectionWithinTheWindow) {
    // The numbers follow from a bar of 476 x 52, a gap of 10 to the selection and 8 px kept free
    // at the window's edges. A selection ending at y 1010 puts the bar at 1020, ending at 1072 =
    // 1080 - 8, which just fits. One ending at 1011 does not, so the bar goes above: 600 - 10 - 52
    // = 538. If that leaves less than 8 at the top, as 69 - 62 = 7 does, it goes inside, 12 px
    // above the lower edge: 1080 - 12 - 52 = 1016.
    const PlacementCase cases[] = {
        {"below, centred", QRectF(100, 100, 300, 200), QSize(1920, 1080), QPointF(12, 310)},
        {"below with exactly 8 to spare", QRectF(600, 400, 400, 610), QSize(1920, 1080),
         QPointF(562, 1020)},
        {"above when touching the bottom", QRectF(500, 600, 400, 480), QSize(1920, 1080),
         QPointF(462, 538)},
        {"above when 1 px short of room below", QRectF(500, 600, 400, 411), QSize(1920, 1080),
         QPointF(462, 538)},
        {"inside when filling the screen", QRectF(0, 0, 1920, 1080), QSize(1920, 1080),
         QPointF(722, 1016)},
        {"inside when above would be within 8 of the top", QRectF(300, 69, 600, 1011),
         QSize(1920, 1080), QPointF(362, 1016)},
        {"above when exactly 8 from the top", QRectF(300, 70, 600, 1010), QSize(1920, 1080),
         QPointF(362, 8)},
        {"left clamp", QRectF(0, 100, 100, 100), QSize(1920, 1080), QPointF(8, 210)},
        {"right clamp", QRectF(1800, 100, 100, 100), QSize(1920, 1080), QPointF(1436, 210)},
        {"narrower than 492 starts at 8", QRectF(300, 50, 80, 100), QSize(491, 600),
         QPointF(8, 160)},
        {"exactly 492 wide", QRectF(300, 50, 80, 100), QSize(492, 600), QPointF(8, 160)},
        {"fractional centre", QRectF(100.5, 100, 300, 200.25), QSize(1920, 1080),
         QPointF(12.5, 310.25)},
    };
    // Horizontally the bar is centred and then clamped: a centre at 1850 would give 1612, but 1920
    // - 8 - 476 = 1436 is the limit. Below a width of 492 = 476 + 2 * 8 both margins cannot be
    // kept, and the left one wins.
    for (const PlacementCase& c : cases) {
        EXPECT_EQ(recordSetupBarOrigin(c.selection, c.screen), c.origin) << c.name;
    }
}

// Audio, microphone, height and frame rate all differ from what the bar shows for default
// settings, so a control that ignored its input would be noticed. No test here operates a control
// for codec or quality; they have to pass through reports unchanged.
RecordingSettings unusualSettings() {
    return RecordingSettings(RecordingSettings::Fields{.outputHeight = 1440,
                                                       .fps = 60,
                                                       .codec = "hevc",
                                                       .quality = 55,
                                                       .systemAudio = false,
                                                       .microphone = true});
}

class RecordSetupBarTest : public LookComponents {
protected:
    void SetUp() override {
        // The base loads the fonts, which has to happen before the bar measures its labels.
        LookComponents::SetUp();
        // The size is set before the bar is made because it is passed on as the screen size.
        window.resize(1000, 700);
        bar = new RecordSetupBar(
            PictavoPalette::dark(),
            RecordSetupBar::Inputs{
                .selection = QRectF(100, 100, 400, 300),
                .screenSize = window.size(),
                .settings = unusualSettings(),
                .onSettingsChanged = [this](RecordingSettings s) { reported.push_back(s); },
                .onRecord = [this] { ++records; },
                .onCancel = [this] { ++cancels; },
            },
            &window);
        window.show();
    }
    void TearDown() override {
        // A menu left open would grab the pointer of the next test.
        for (DropdownButton* menu : {bar->resolutionMenu(), bar->frameRateMenu()}) {
            // openMenu() is nullptr while no menu is open, so this is skipped after most tests.
            if (QMenu* open = menu->openMenu()) {
                open->close();
            }
        }
    }

    static void click(QWidget* widget) {
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }
    QWidget window;
    // Owned by the window, which deletes it.
    RecordSetupBar* bar = nullptr;
    std::vector<RecordingSettings> reported;
    int records = 0;
    int cancels = 0;
};

TEST_F(RecordSetupBarTest, IsPlacedUnderTheSelectionAndFollowsIt) {
    // x is the selection's centre minus half the bar, 300 - 238 = 62; y is its lower edge plus the
    // gap, 400 + 10.
    EXPECT_EQ(bar->geometry(), QRect(62, 410, 476, 52));
    bar->setSelection(QRectF(300, 500, 400, 200), window.size());
    // Above: 500 - 10 - 52 = 438.
    EXPECT_EQ(bar->pos(), QPoint(262, 438));  // touching the bottom: above
    bar->setSelection(QRectF(0, 0, 1000, 700), window.size());
    // Inside, 12 px from the bottom: 700 - 12 - 52 = 636.
    EXPECT_EQ(bar->pos(), QPoint(262, 636));  // filling the window: inside
}

TEST_F(RecordSetupBarTest, EachControlReportsACopyWithOnlyItsFieldChanged) {
    struct Case {
        const char* name;
        std::function<void()> act;
        RecordingSettings::Changes change;
    };
    // Starting from audio off and microphone on, a click turns each toggle the other way.
    // "Original" stands for an output height of 0.
    const Case cases[] = {
        {"computer audio", [&] { click(bar->systemAudioToggle()); }, {.systemAudio = true}},
        {"microphone", [&] { click(bar->microphoneToggle()); }, {.microphone = false}},
        {"resolution",
         [&] { chooseEntry(bar->resolutionMenu(), "4K (2160p)"); },
         {.outputHeight = 2160}},
        {"resolution back to the area's size",
         [&] { chooseEntry(bar->resolutionMenu(), "Original"); },
         {.outputHeight = 0}},
        {"frame rate", [&] { chooseEntry(bar->frameRateMenu(), "24 fps"); }, {.fps = 24}},
        {"frame rate 120", [&] { chooseEntry(bar->frameRateMenu(), "120 fps"); }, {.fps = 120}},
    };
    const RecordingSettings start = unusualSettings();
    for (const Case& c : cases) {
        reported.clear();
        c.act();
        // One action, one report: a control that also reported on opening its menu would fail
        // here.
        ASSERT_EQ(reported.size(), 1u) << c.name;
        const RecordingSettings expected = start.copyWith(c.change);
        // Guards the table itself: a change equal to the starting value would prove nothing.
        EXPECT_NE(expected, start) << c.name;
        EXPECT_EQ(reported[0], expected) << c.name;
        // Not stored by the owner, so not shown: the next change starts from the same settings.
        EXPECT_EQ(bar->settings(), start) << c.name;
    }
    EXPECT_EQ(records, 0);
    EXPECT_EQ(cancels, 0);
}

TEST_F(RecordSetupBarTest, MenusOfferTheChoicesInOrderInEntries48High) {
    click(bar->resolutionMenu());
    // The menu can be read right after the click, so opening it must not block until a choice is
    // made.
    QMenu* menu = bar->resolutionMenu()->openMenu();
    ASSERT_NE(menu, nullptr);
    QStringList labels;
    for (QAction* action : menu->actions()) {
        labels << action->text();
        EXPECT_EQ(menu->actionGeometry(action).height(), 48) << action->text().toStdString();
    }
    EXPECT_EQ(labels, QStringList({"Original", "1080p", "1440p", "4K (2160p)", "8K (4320p)"}));
    // Dismissing changes nothing.
    menu->close();
    // Lets the closing finish before the checks that nothing was reported and that the menu is no
    // longer held as open.
    QCoreApplication::processEvents();
    EXPECT_TRUE(reported.empty());
    EXPECT_EQ(bar->resolutionMenu()->openMenu(), nullptr);

    click(bar->frameRateMenu());
    menu = bar->frameRateMenu()->openMenu();
    ASSERT_NE(menu, nullptr);
    labels.clear();
    for (QAction* action : menu->actions()) {
        labels << action->text();
    }
    EXPECT_EQ(labels, QStringList({"24 fps", "30 fps", "60 fps", "120 fps"}));
}

TEST_F(RecordSetupBarTest, ShowsTheStoredSettings) {
    EXPECT_EQ(bar->systemAudioToggle()->toolTip(), "Computer audio: off");
    EXPECT_EQ(bar->systemAudioToggle()->options().icon, icons::volumeOff);
    EXPECT_EQ(bar->microphoneToggle()->toolTip(), "Microphone: on");
    EXPECT_EQ(bar->microphoneToggle()->options().icon, icons::mic);
    EXPECT_EQ(bar->resolutionMenu()->label(), "1440p");
    EXPECT_EQ(bar->frameRateMenu()->label(), "60 fps");
    EXPECT_EQ(bar->resolutionMenu()->toolTip(), "Resolution");
    EXPECT_EQ(bar->frameRateMenu()->toolTip(), "Frames per second");

    // Showing new settings must not count as a user's change: just one report is expected after
    // the click further down.
    bar->setSettings(RecordingSettings());
    EXPECT_EQ(bar->systemAudioToggle()->toolTip(), "Computer audio: on");
    EXPECT_EQ(bar->systemAudioToggle()->options().icon, icons::volumeUp);
    EXPECT_EQ(bar->systemAudioToggle()->options().color, PaletteRole::accent);
    EXPECT_EQ(bar->microphoneToggle()->toolTip(), "Microphone: off");
    EXPECT_EQ(bar->microphoneToggle()->options().icon, icons::micOff);
    EXPECT_EQ(bar->microphoneToggle()->options().color, PaletteRole::textMuted);
    EXPECT_EQ(bar->resolutionMenu()->label(), "Original");
    EXPECT_EQ(bar->frameRateMenu()->label(), "30 fps");

    // A change reported from the new settings flips only what it touches.
    click(bar->microphoneToggle());
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_EQ(reported[0], RecordingSettings().copyWith({.microphone = true}));
}

TEST_F(RecordSetupBarTest, RecordAndCancelCallTheirActionsOnly) {
    EXPECT_EQ(bar->cancelButton()->toolTip(), "Cancel");
    click(bar->recordButton());
    EXPECT_EQ(records, 1);
    EXPECT_EQ(cancels, 0);
    click(bar->cancelButton());
    EXPECT_EQ(records, 1);
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(reported.empty());
}

TEST_F(RecordSetupBarTest, LaysTheControlsOutLeftToRightWithRecordAndCancelAtTheEnd) {
    // Maps positions into the bar, since a control need not be its direct child. Both edges are
    // exclusive, so two controls that touch have right equal to left.
    const auto left = [this](QWidget* w) { return w->mapTo(bar, QPoint(0, 0)).x(); };
    const auto right = [this](QWidget* w) { return w->mapTo(bar, QPoint(w->width(), 0)).x(); };
    EXPECT_EQ(left(bar->systemAudioToggle()), 8);
    EXPECT_LE(right(bar->systemAudioToggle()), left(bar->microphoneToggle()));
    EXPECT_LE(right(bar->microphoneToggle()), left(bar->resolutionMenu()));
    EXPECT_LE(right(bar->resolutionMenu()), left(bar->frameRateMenu()));
    // The free space lies between the menus and Record.
    EXPECT_LT(right(bar->frameRateMenu()), left(bar->recordButton()));
    EXPECT_EQ(right(bar->recordButton()), left(bar->cancelButton()));
    EXPECT_EQ(right(bar->cancelButton()), 476 - 8);
    for (QWidget* w : std::initializer_list<QWidget*>{bar->systemAudioToggle(),
                                                      bar->resolutionMenu(), bar->recordButton()}) {
        const QRect r(w->mapTo(bar, QPoint(0, 0)), w->size());
        // The middle of the 52 px bar is at 26; a control of odd height may be off by half a
        // pixel.
        EXPECT_NEAR(r.top() + r.height() / 2.0, 26, 0.5);
    }
}

TEST_F(RecordSetupBarTest, RecordIsRedWithAWhiteDotAndTheOnToggleIsInAccent) {
    const QImage shown = grabImage(*bar);
    const QRect record(bar->recordButton()->mapTo(bar, QPoint(0, 0)), bar->recordButton()->size());
    const int red = countNear(shown, record, QColor::fromRgba(0xFFE5484D), 6);
    // The label and the dot cover part of the button, so it is enough that more than half of it is
    // red.
    EXPECT_GT(red, record.width() * record.height() / 2);
    EXPECT_GT(countNear(shown, record, Qt::white, 20), 20);

    // Grabs the bar anew on every call, so it also sees the state after setSettings().
    const auto accentIn = [&](QWidget* w) {
        const QRect area(w->mapTo(bar, QPoint(0, 0)), w->size());
        return countNear(grabImage(*bar), area, PictavoPalette::dark().accent(), 16);
    };
    // Microphone on, computer audio off.
    EXPECT_GT(accentIn(bar->microphoneToggle()), 10);
    EXPECT_EQ(accentIn(bar->systemAudioToggle()), 0);
    // Swaps both toggles, which shows that the accent follows the setting and is not tied to one
    // of the buttons.
    bar->setSettings(unusualSettings().copyWith({.systemAudio = true, .microphone = false}));
    EXPECT_GT(accentIn(bar->systemAudioToggle()), 10);
    EXPECT_EQ(accentIn(bar->microphoneToggle()), 0);
}

}  // namespace
}  // namespace pictavo
