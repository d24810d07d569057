/*
 * Drives a shown preferences screen with mouse clicks and checks what it reports and what it
 * displays. make() hands the screen callbacks that write into the fixture's fields, so a test taps
 * a control and then reads those fields. A saved value does not flow back by itself: the screen
 * goes on showing its old settings until a test calls setSettings, as the owner would.
 * nextRecording is read when a recording runs and may be set late, while startAtLogin is handed
 * over inside make() and has to be set before it.
 */
#include "app/screens/preferences_screen.h"

#include <QTest>

#include <gtest/gtest.h>

#include "app/components/buttons/icon_button.h"
#include "app/components/glass/glass_container.h"
#include "app/components/settings/shortcut_field.h"
#include "app/components/settings/toggle_switch.h"
#include "app/models/hotkey_preset.h"
#include "unit/app/look_test_support.h"

namespace pictavo {
namespace {

using look_test::countNear;
using look_test::grabImage;

// The recording test feeds this key in and expects its usage in the saved settings and the letter
// K in the field.
constexpr PhysicalKey kK = PhysicalKey::keyboard(0x0E);

// Everything but the preset keeps its default. ClearAndSwitchSaveAtOnce leans on that, as it
// expects downscaleHiDpi to start out true.
AppSettings withPreset(const std::string& id) {
    return AppSettings().copyWith({.hotKeyPresetId = id});
}

class PreferencesScreenTest : public ::testing::Test {
protected:
    void SetUp() override { look_test::ensureFonts(); }

    std::unique_ptr<PreferencesScreen> make(
        AppSettings settings, const PictavoPalette& palette = PictavoPalette::light()) {
        // The callbacks hold `this`, so the screen must go before the fixture does. Tests keep it
        // in a local variable, which sees to that.
        PreferencesScreen::Actions actions{
            .onSave = [this](AppSettings next) { saved.push_back(std::move(next)); },
            .onBack = [this] { ++backs; },
            .recordHotKey = [this]() -> Task<std::optional<RecordedHotKey>> {
                ++recordings;
                // An empty nextRecording, which is the default, plays a cancelled recording. The
                // coroutine waits for nothing, so tests can read `saved` right after the tap.
                co_return nextRecording;
            },
            .startAtLogin = startAtLogin};
        auto screen =
            std::make_unique<PreferencesScreen>(palette, std::move(settings), std::move(actions));
        screen->resize(460, 250);
        screen->show();
        // Let the layouts settle, as the first frame would.
        QCoreApplication::processEvents();
        return screen;
    }

    static void tap(QWidget* widget) {
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
    }

    std::vector<AppSettings> saved;
    int backs = 0;
    int recordings = 0;
    std::optional<RecordedHotKey> nextRecording;
    StartAtLogin startAtLogin;
};

TEST_F(PreferencesScreenTest, WithoutAShortcutShowsThePlaceholderAndCannotClear) {
    auto screen = make(withPreset("none"));
    EXPECT_EQ(screen->shortcutField()->label(), "Click to record");
    EXPECT_TRUE(screen->shortcutField()->isPlaceholder());
    EXPECT_FALSE(screen->clearButton()->isEnabled());
    tap(screen->clearButton());
    EXPECT_TRUE(saved.empty());
}

TEST_F(PreferencesScreenTest, RecordingSavesTheCustomShortcutAndTheFieldShowsIt) {
    auto screen = make(withPreset("none"));
    nextRecording = RecordedHotKey{kK, {HotKeyModifier::control, HotKeyModifier::alt}};
    tap(screen->shortcutField());
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(saved[0].hotKeyPresetId(), "custom");
    EXPECT_EQ(saved[0].customHotKeyUsage(), kK.usage);
    EXPECT_EQ(saved[0].customHotKeyModifiers(), (std::vector<std::string>{"control", "alt"}));

    // The owner rebuilds the screen from what it saved.
    screen->setSettings(saved[0]);
    QCoreApplication::processEvents();
    EXPECT_EQ(screen->shortcutField()->label(), "Ctrl+Alt+K");
    EXPECT_FALSE(screen->shortcutField()->isPlaceholder());
    EXPECT_TRUE(screen->clearButton()->isEnabled());
}

TEST_F(PreferencesScreenTest, ACancelledRecordingChangesNothing) {
    auto screen = make(withPreset("ctrl_shift_s"));
    tap(screen->shortcutField());
    // Shows that the tap did reach the recorder; without this, a dead field would pass the check
    // below as well.
    EXPECT_EQ(recordings, 1);
    EXPECT_TRUE(saved.empty());
}

TEST_F(PreferencesScreenTest, ClearAndSwitchSaveAtOnce) {
    auto screen = make(withPreset("f9"));
    EXPECT_EQ(screen->shortcutField()->label(), "F9");
    tap(screen->clearButton());
    tap(screen->downscaleSwitch());
    ASSERT_EQ(saved.size(), 2u);
    EXPECT_EQ(saved[0].hotKeyPresetId(), "none");
    EXPECT_EQ(saved[0].downscaleHiDpi(), true);
    EXPECT_EQ(saved[1].hotKeyPresetId(), "f9");  // each save starts from the shown settings
    EXPECT_EQ(saved[1].downscaleHiDpi(), false);
}

TEST_F(PreferencesScreenTest, TheStartAtLoginSwitchIsAskedForAtOnceAndShowsTheAnswer) {
    std::vector<bool> asked;
    bool desktopTakesIt = true;
    // The lambda refers to the two locals above. They are declared before the screen and so
    // outlive it.
    startAtLogin = {.enabled = false, .change = [&](bool enabled) {
                        asked.push_back(enabled);
                        // A refusal answers with the opposite of what was asked: asked for false,
                        // it returns true, and the switch has to stay on.
                        return desktopTakesIt ? enabled : !enabled;
                    }};
    auto screen = make(AppSettings());
    ToggleSwitch* toggle = screen->startAtLoginSwitch();
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->value());
    tap(toggle);
    EXPECT_EQ(asked, std::vector<bool>{true});
    EXPECT_TRUE(toggle->value());
    desktopTakesIt = false;
    tap(toggle);
    EXPECT_EQ(asked, (std::vector<bool>{true, false}));
    EXPECT_TRUE(toggle->value());
    EXPECT_TRUE(saved.empty()) << "not one of the settings";
    // The card still fits the window with its third row.
    EXPECT_LE(screen->card()->geometry().bottom(), screen->height());
    // A card squeezed to fit would pass the check above too, so its height must also be the full
    // height it asks for.
    EXPECT_EQ(screen->card()->height(), screen->card()->sizeHint().height());
}

TEST_F(PreferencesScreenTest, BackCallsOnBack) {
    auto screen = make(AppSettings());
    tap(screen->findChild<IconButton*>(QStringLiteral("backButton")));
    EXPECT_EQ(backs, 1);
}

TEST_F(PreferencesScreenTest, TheLabelIsAccentAndThePlaceholderMutedInBothThemes) {
    for (const PictavoPalette& palette : {PictavoPalette::light(), PictavoPalette::dark()}) {
        auto set = make(withPreset("ctrl_shift_s"), palette);
        auto none = make(withPreset("none"), palette);
        const QImage setImage = grabImage(*set->shortcutField());
        const QImage noneImage = grabImage(*none->shortcutField());
        // The colour that must be there gets a loose distance of 40, which takes in softened glyph
        // edges; the absence check below uses a tight 12, so that merely similar pixels do not
        // count.
        EXPECT_GT(countNear(setImage, setImage.rect(), palette.accent(), 40), 10);
        EXPECT_EQ(countNear(noneImage, noneImage.rect(), palette.accent(), 12), 0);
        EXPECT_GT(countNear(noneImage, noneImage.rect(), palette.textMuted(), 40), 10);
        EXPECT_GE(set->shortcutField()->width(), ShortcutField::kMinWidth);
    }
}

}  // namespace
}  // namespace pictavo
