/*
 * Drives a real SettingsScreen with simulated mouse clicks and checks its draft, its callbacks and
 * its painted pixels. make() connects the screen's callbacks to the fixture: what the screen
 * reports goes into log, saved and pickedFrom, and what it asks for is answered from
 * nextRecording, nextFolder and startAtLogin. Edits gather in the screen's draft and reach saved
 * only through the Save button, while the start-at-login switch takes effect outside the draft.
 * Events are processed after clicks, tab changes and scrolling, because layout and posted work are
 * settled only then.
 */
#include "app/screens/settings_screen.h"

#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "app/components/buttons/icon_button.h"
#include "app/components/buttons/pill_button.h"
#include "app/components/buttons/text_link_button.h"
#include "app/components/recording/choice_dropdown.h"
#include "app/components/recording/hotkey_chip.h"
#include "app/components/recording/hotkey_row.h"
#include "app/components/settings/section_label.h"
#include "app/components/settings/settings_row.h"
#include "app/components/settings/settings_tab_bar.h"
#include "app/components/settings/tab_pill.h"
#include "app/components/settings/theme_segment.h"
#include "app/components/settings/theme_selector.h"
#include "app/components/settings/toggle_switch.h"
#include "unit/app/look_test_support.h"

namespace pictavo {
namespace {

using look_test::colorDistance;
using look_test::grabImage;
using look_test::inScreen;
using look_test::nearest;

// Shown as "K" in the label "Ctrl+Alt+K", and its usage is what the draft must store for a custom
// shortcut.
constexpr PhysicalKey kK = PhysicalKey::keyboard(0x0E);

// The callbacks made here capture the fixture, so a screen must not outlive it. The tests keep
// theirs in a local unique_ptr, which is gone before the fixture is.
class SettingsScreenTest : public ::testing::Test {
protected:
    void SetUp() override { look_test::ensureFonts(); }

    // Only the folder and the device list get an answer. The null callbacks are for actions that
    // the tests here do not trigger on the panel.
    RecordingSettingsPanel::Services recordingServices() {
        return {.folderFor = [](const RecordingSettings&) { return std::string("/videos"); },
                .listAudioDevices = []() -> Task<std::vector<AudioDevice>> {
                    // There is no co_await in the body, so once it runs it goes straight to its
                    // result: one microphone, which is also the default device.
                    co_return std::vector<AudioDevice>{
                        {.id = "mic", .deviceName = "Headset", .isDefault = true}};
                },
                .pickFolder = nullptr,
                .openFolder = nullptr,
                .recordHotKey = nullptr};
    }

    // recordingAvailable and withPanel are separate so that a test can supply either one without
    // the other; the Recording tab needs both.
    std::unique_ptr<SettingsScreen> make(AppSettings settings, bool recordingAvailable = false,
                                         bool withPanel = false,
                                         PictavoPalette palette = PictavoPalette::light()) {
        SettingsScreen::Actions actions{
            .onSave =
                [this](AppSettings next) {
                    log.push_back("save");
                    // Each save appends a copy of its own, so saved.size() also tells how often
                    // Save reported.
                    saved.push_back(std::move(next));
                },
            .onBack = [this] { log.push_back("back"); },
            .onThemePreview =
                [this](ThemeMode mode) {
                    log.push_back("preview " + std::string(themeModeName(mode)));
                },
            .recordHotKey = [this]() -> Task<std::optional<RecordedHotKey>> {
                // The answer is read when the coroutine body runs, not when the screen is built,
                // so a test may set nextRecording after make().
                co_return nextRecording;
            },
            .pickFolder = [this](std::string initial) -> Task<std::optional<std::string>> {
                // The starting folder is noted before the answer is given, so a dismissed pick
                // leaves an entry too.
                pickedFrom.push_back(initial);
                co_return nextFolder;
            },
            .recording = withPanel ? std::optional(recordingServices()) : std::nullopt,
            .startAtLogin = startAtLogin};
        auto screen = std::make_unique<SettingsScreen>(palette, std::move(settings),
                                                       recordingAvailable, std::move(actions));
        // The height matters to the scrolling tests: the Recording page has to be taller than the
        // viewport for the scroll bar to have a range.
        screen->resize(720, 640);
        // Qt reports a child as visible only when its window is shown, so the isVisible() checks
        // depend on this call.
        screen->show();
        // Let the layouts settle, as the first frame would.
        QCoreApplication::processEvents();
        return screen;
    }

    // Clicks the middle of the widget and then handles pending events, so the next check sees the
    // result. A failed ASSERT_NE leaves this helper only; the calling test goes on with the
    // failure recorded.
    static void tap(QWidget* widget) {
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
        QCoreApplication::processEvents();
    }

    // A filled pill's widget is larger than the pill by its shadow.
    static void tapPill(PillButton* pill) {
        QTest::mouseClick(pill, Qt::LeftButton, {}, pill->pillRect().center());
        QCoreApplication::processEvents();
    }

    // Save, back and theme preview share this one list, so a test can check their order relative
    // to each other.
    std::vector<std::string> log;
    std::vector<AppSettings> saved;
    // Starting folders offered to the picker, in order of the calls; an entry is empty while the
    // draft has no save folder.
    std::vector<std::string> pickedFrom;
    std::optional<RecordedHotKey> nextRecording;
    // While this is empty, the picker behaves as if the user had dismissed it.
    std::optional<std::string> nextFolder;
    // Handed to the screen inside make(), so a test has to fill it in before that call.
    StartAtLogin startAtLogin;
};

// Keeps the order of the tab bar, so comparing the result checks the order of the tabs as well as
// which ones exist.
std::vector<QString> pillLabels(const SettingsScreen& screen) {
    std::vector<QString> labels;
    for (const TabPill* pill : screen.tabBar()->pills()) {
        labels.push_back(pill->label());
    }
    return labels;
}

TEST_F(SettingsScreenTest, TheRecordingPageIsListedOnlyWithARecorderAndItsPanel) {
    const std::vector<QString> three{"Settings", "After capture", "Save folder"};
    // The temporary screen lives until the end of the full expression, and pillLabels() returns
    // its own strings, so nothing refers to the screen afterwards.
    EXPECT_EQ(pillLabels(*make(AppSettings(), false, true)), three);
    EXPECT_EQ(pillLabels(*make(AppSettings(), true, false)), three);
    std::vector<QString> four = three;
    four.push_back("Recording");
    EXPECT_EQ(pillLabels(*make(AppSettings(), true, true)), four);
}

TEST_F(SettingsScreenTest, ThePreviewedThemeIsDroppedByBackAndKeptBySave) {
    auto screen = make(AppSettings());
    tap(screen->themeSelector()->segment(ThemeMode::dark));
    EXPECT_EQ(screen->draft().themeMode(), ThemeMode::dark);
    EXPECT_TRUE(screen->themeSelector()->segment(ThemeMode::dark)->isSelected());
    tap(screen->findChild<IconButton*>(QStringLiteral("backButton")));
    // The preview is reported at once, but leaving through the back button reports no save, so the
    // chosen theme stays in the draft only.
    EXPECT_EQ(log, (std::vector<std::string>{"preview dark", "back"}));
    EXPECT_TRUE(saved.empty());

    log.clear();
    // The first screen is still alive here and writes to the same log, but only the second one is
    // clicked from now on.
    auto again = make(AppSettings());
    tap(again->themeSelector()->segment(ThemeMode::light));
    tapPill(again->saveButton());
    // Saving also leaves the screen: onSave has to come first and onBack after it.
    EXPECT_EQ(log, (std::vector<std::string>{"preview light", "save", "back"}));
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].themeMode(), ThemeMode::light);
}

TEST_F(SettingsScreenTest, TheCustomRowBeforeAndAfterARecording) {
    auto screen = make(AppSettings());
    EXPECT_EQ(screen->customLabel()->text(), QStringLiteral("Custom\u2026"));
    EXPECT_EQ(screen->customButton()->options().text, "Record");
    EXPECT_FALSE(screen->customRow()->radioEnabled());
    // With no recorded shortcut the row's radio is disabled, so this click must leave the default
    // preset in place.
    tap(screen->customRow());
    EXPECT_EQ(screen->draft().hotKeyPresetId(), "ctrl_shift_s");  // cannot be chosen yet

    nextRecording = RecordedHotKey{kK, {HotKeyModifier::control, HotKeyModifier::alt}};
    tap(screen->customButton());
    // A finished recording selects the custom entry by itself, with no extra click on the row.
    EXPECT_EQ(screen->draft().hotKeyPresetId(), "custom");
    EXPECT_EQ(screen->draft().customHotKeyUsage(), kK.usage);
    EXPECT_EQ(screen->customLabel()->text(), "Ctrl+Alt+K");
    EXPECT_EQ(screen->customButton()->options().text, "Change");
    EXPECT_TRUE(screen->customRow()->radioEnabled());
    EXPECT_EQ(screen->customRow()->radio(), SettingsRow::Radio::on);
    EXPECT_EQ(screen->presetRow("ctrl_shift_s")->radio(), SettingsRow::Radio::off);

    // A preset and back to the recorded one.
    tap(screen->presetRow("f10"));
    EXPECT_EQ(screen->draft().hotKeyPresetId(), "f10");
    // The recorded keys survive the change to a preset, so the row can be chosen again without
    // another recording.
    tap(screen->customRow());
    EXPECT_EQ(screen->draft().hotKeyPresetId(), "custom");
    EXPECT_TRUE(saved.empty());  // nothing is saved before "Save"
}

TEST_F(SettingsScreenTest, PresetRowsAreLabelledInTableOrder) {
    auto screen = make(AppSettings());
    const std::vector<std::pair<std::string, QString>> expected{{"ctrl_shift_s", "Ctrl+Shift+S"},
                                                                {"ctrl_shift_a", "Ctrl+Shift+A"},
                                                                {"ctrl_alt_s", "Ctrl+Alt+S"},
                                                                {"f9", "F9"},
                                                                {"f10", "F10"}};
    // Starts below zero so that a first row at y = 0 still passes the strict comparison.
    int previousTop = -1;
    for (const auto& [id, label] : expected) {
        SettingsRow* row = screen->presetRow(id);
        ASSERT_NE(row, nullptr) << id;
        EXPECT_EQ(row->titleText(), label);
        // y() is relative to the parent widget, so it gives the visual order for rows that share
        // one parent.
        EXPECT_GT(row->y(), previousTop);
        previousTop = row->y();
    }
    EXPECT_EQ(screen->presetRow("ctrl_shift_s")->radio(), SettingsRow::Radio::on);
}

TEST_F(SettingsScreenTest, SwitchingTabsKeepsTheDraft) {
    auto screen = make(AppSettings());
    tap(screen->presetRow("f9"));
    tap(screen->tabBar()->pills()[1]);
    EXPECT_EQ(screen->tab(), SettingsScreen::Tab::afterCapture);
    EXPECT_TRUE(screen->autoCopySwitch()->isVisible());
    // The theme selector belongs to the first page, which has to be hidden while another tab is
    // open.
    EXPECT_FALSE(screen->themeSelector()->isVisible());
    tap(screen->autoCopySwitch());
    tap(screen->autoUploadSwitch());
    tap(screen->tabBar()->pills()[0]);
    tap(screen->downscaleSwitch());
    tapPill(screen->saveButton());
    ASSERT_EQ(saved.size(), 1u);
    // The preset was chosen before two tab changes, and the switches were tapped on two different
    // pages; one save must carry them all. Each switch was tapped once, so the expected values are
    // the defaults reversed: auto copy goes from on to off, auto upload from off to on, downscale
    // from on to off.
    EXPECT_EQ(saved[0].hotKeyPresetId(), "f9");
    EXPECT_FALSE(saved[0].autoCopyOnCapture());
    EXPECT_TRUE(saved[0].autoUploadOnCapture());
    EXPECT_FALSE(saved[0].downscaleHiDpi());
}

TEST_F(SettingsScreenTest, TheSaveFolderIsPickedOrLeftAlone) {
    auto screen = make(AppSettings());
    screen->selectTab(SettingsScreen::Tab::saveFolder);
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->folderRow()->titleText(), "Ask me every time");
    // nextFolder is still empty, so the picker answers nothing and the draft must keep its "ask
    // every time" state.
    tap(screen->folderRow());  // dismissed
    EXPECT_EQ(screen->draft().saveDirectory(), std::nullopt);
    nextFolder = "/home/ada/Pictures";
    tap(screen->folderRow());
    EXPECT_EQ(screen->draft().saveDirectory(), "/home/ada/Pictures");
    EXPECT_EQ(screen->folderRow()->titleText(), "/home/ada/Pictures");
    tap(screen->folderRow());
    // Three taps give three entries: the first two start from no folder, and the third starts from
    // the folder picked by the second.
    EXPECT_EQ(pickedFrom, (std::vector<std::string>{"", "", "/home/ada/Pictures"}));
}

TEST_F(SettingsScreenTest, TheCurrentTabAndThemeArePaintedSelected) {
    auto screen = make(AppSettings());
    const PictavoPalette palette = PictavoPalette::light();
    TabPill* current = screen->tabBar()->pills()[0];
    TabPill* other = screen->tabBar()->pills()[1];
    const QImage on = grabImage(*current);
    const QImage off = grabImage(*other);
    // The fill shows at the pill's left end, inside the stadium, away from the text.
    const QPoint probe(current->height() / 2 + 2, current->height() / 2);
    EXPECT_NE(on.pixelColor(probe).alpha(), 0);
    // A pill that is not selected paints no fill at all, so the pixel stays fully transparent
    // instead of taking another colour.
    EXPECT_EQ(off.pixelColor(QPoint(other->height() / 2 + 2, other->height() / 2)).alpha(), 0);

    // Default settings follow the system theme, so this segment is the selected one without a
    // click.
    ThemeSegment* system = screen->themeSelector()->segment(ThemeMode::system);
    const QImage segment = grabImage(*system);
    const QColor edge = segment.pixelColor(system->height() / 2, system->height() / 2);
    EXPECT_LT(colorDistance(edge, PictavoPalette::brandPrimary()), 40);
    (void)palette;
}

TEST_F(SettingsScreenTest, ARecordingChangeLandsInTheDraftAndIsSaved) {
    auto screen = make(AppSettings(), true, true);
    screen->selectTab(SettingsScreen::Tab::recording);
    QCoreApplication::processEvents();
    RecordingSettingsPanel* panel = screen->recordingPanel();
    ASSERT_NE(panel, nullptr);
    // On this tab the page is the panel itself, not a wrapper around it.
    EXPECT_EQ(screen->page(), panel);
    EXPECT_TRUE(panel->isVisible());
    tap(panel->frameRateMenu());
    ASSERT_NE(panel->frameRateMenu()->openMenu(), nullptr);
    // The menu is still open when tap() returns, so its entry can be triggered directly, without a
    // click at a screen position.
    panel->frameRateMenu()->openMenu()->actions()[2]->trigger();  // "60 fps"
    EXPECT_EQ(screen->draft().recording().fps(), 60);
    EXPECT_EQ(panel->frameRateMenu()->currentLabel(), "60 fps");

    // A change on another page keeps the recording draft, and the panel shows it still.
    screen->selectTab(SettingsScreen::Tab::afterCapture);
    tap(screen->autoCopySwitch());
    EXPECT_EQ(panel->frameRateMenu()->currentLabel(), "60 fps");
    EXPECT_TRUE(saved.empty());
    tapPill(screen->saveButton());
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].recording().fps(), 60);
    EXPECT_FALSE(saved[0].autoCopyOnCapture());
    // The codec was never touched, so changing the frame rate must leave the other recording
    // settings as they were.
    EXPECT_EQ(saved[0].recording().codec(), "auto");
}

TEST_F(SettingsScreenTest, TheRecordingPageScrollsToItsLastRow) {
    auto screen = make(AppSettings(), true, true);
    // The scroll bar can be fetched before the tab change, but its range fits the Recording page
    // only after the events below are processed.
    QScrollBar* bar = screen->scroller()->verticalScrollBar();
    screen->selectTab(SettingsScreen::Tab::recording);
    QCoreApplication::processEvents();
    EXPECT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
    const QWidget* viewport = screen->scroller()->viewport();
    const QWidget* last = screen->recordingPanel()->whileRecordingRow();
    // The row's rectangle in viewport coordinates: a negative top would mean that it is cut off
    // above, a bottom beyond the height that it is cut off below.
    const QRect shown = inScreen(last, viewport);
    EXPECT_GE(shown.top(), 0);
    EXPECT_LE(shown.bottom(), viewport->height());
}

TEST_F(SettingsScreenTest, TheRecordingPageIsPaintedInEitherTheme) {
    AppSettings settings;
    // Clears the pause shortcut and leaves the record shortcut at its default, so that one page
    // shows both an empty chip and a set one.
    settings = settings.copyWith({.recording = settings.recording().copyWith(
                                      {.pauseHotKey = std::optional<HotKeyBinding>()})});
    for (const PictavoPalette& palette : {PictavoPalette::light(), PictavoPalette::dark()}) {
        SCOPED_TRACE(palette.isLight() ? "light" : "dark");
        auto screen = make(settings, true, true, palette);
        screen->selectTab(SettingsScreen::Tab::recording);
        QCoreApplication::processEvents();
        RecordingSettingsPanel* panel = screen->recordingPanel();
        const QImage top = grabImage(*screen);
        QScrollBar* bar = screen->scroller()->verticalScrollBar();
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
        const QImage bottom = grabImage(*screen);
        const char* theme = palette.isLight() ? "light" : "dark";
        look_test::snapshot(top, QStringLiteral("recording-top-%1").arg(theme));
        look_test::snapshot(bottom, QStringLiteral("recording-bottom-%1").arg(theme));
        // How close the part's pixels, where it shows now, come to `colour`.
        const auto closest = [&](const QImage& image, const QWidget* part, QColor colour) {
            // The rectangle comes from the live widget while the pixels come from an earlier
            // image, so the scroll bar must stand where it stood when that image was taken. That
            // is why the bar is moved before each group of checks.
            const QRect area = inScreen(part, screen.get());
            // A part outside the scroller's area would be compared with pixels that belong to
            // something else.
            EXPECT_TRUE(screen->scroller()->geometry().contains(area)) << theme;
            return nearest(image, area, colour);
        };

        const SectionLabel* heading = panel->findChild<SectionLabel*>();
        ASSERT_NE(heading, nullptr);
        EXPECT_EQ(heading->text(), "OUTPUT");
        bar->setValue(0);
        QCoreApplication::processEvents();
        // nearest() gives the distance of the best match, so a small value means that the colour
        // occurs in the area, and a large one that no pixel comes close to it.
        EXPECT_LT(closest(top, heading, palette.accent()), 30);
        // A list that can be opened writes its choice in the text colour; one that cannot
        // (the microphone is off) is dimmed.
        EXPECT_LT(closest(top, panel->resolutionMenu(), palette.textPrimary()), 30);
        bar->setValue(bar->maximum());
        QCoreApplication::processEvents();
        EXPECT_GT(closest(bottom, panel->microphoneMenu(), palette.textPrimary()), 40);
        // A set shortcut is in the accent colour, an empty one in the muted colour.
        const HotKeyChip* set = panel->hotKeyRow(RecordingSettingsPanel::HotKey::record)->chip();
        const HotKeyChip* none = panel->hotKeyRow(RecordingSettingsPanel::HotKey::pause)->chip();
        EXPECT_LT(closest(bottom, set, palette.accent()), 30);
        EXPECT_LT(closest(bottom, none, palette.textMuted()), 30);
        // Shows that the previous check tells something: the empty chip has no pixel near the
        // accent colour that the set chip uses.
        EXPECT_GT(closest(bottom, none, palette.accent()), 30);
    }
}

TEST_F(SettingsScreenTest, TheStartAtLoginSwitchIsAskedForAtOnceAndShowsTheAnswer) {
    // Declared before the screen, which it therefore outlives; the callback below refers to it.
    std::vector<bool> asked;
    // The desktop takes the first change and refuses the second.
    startAtLogin = {.enabled = true, .change = [&asked](bool enabled) {
                        asked.push_back(enabled);
                        // The result is the state the switch must show. The first call asks for
                        // false and gets false; the second asks for true and gets !true, so the
                        // switch stays off.
                        return asked.size() == 1 ? enabled : !enabled;
                    }};
    auto screen = make(AppSettings());
    ToggleSwitch* toggle = screen->startAtLoginSwitch();
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(screen->page()->isAncestorOf(toggle)) << "on the General page";
    EXPECT_TRUE(toggle->value());
    tap(toggle);
    EXPECT_EQ(asked, std::vector<bool>{false});
    EXPECT_FALSE(toggle->value());
    // A tap on the row's title does what a tap on the switch does.
    QWidget* row = toggle->parentWidget();
    // Climbs to the nearest enclosing SettingsRow. The pointer ends as null if there is none,
    // which the assertion below catches.
    while (row && !qobject_cast<SettingsRow*>(row)) {
        row = row->parentWidget();
    }
    ASSERT_NE(row, nullptr);
    // Near the left edge, where the title is, so that the click reaches the row and not the switch
    // itself.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(24, row->height() / 2));
    QCoreApplication::processEvents();
    EXPECT_EQ(asked, (std::vector<bool>{false, true}));
    EXPECT_FALSE(toggle->value());
    // Not part of the draft: nothing is saved, and "Save" does not ask again.
    EXPECT_TRUE(log.empty());
    tapPill(screen->saveButton());
    // Still the two requests made by the taps: saving must not send a third.
    EXPECT_EQ(asked.size(), 2u);
}

}  // namespace
}  // namespace pictavo
