/*
 * Drives a shown HelpScreen and checks its list of tips: wording and icons, the optional recording
 * tip, spacing and scrolling, line breaking at a narrow width, and colours in both themes. The
 * list has ten basic tips in four cards; an eleventh appears at the end of the last card while at
 * least one recording shortcut is set. Shortcut texts enter through the constructor or the
 * setters, and the tests then read the tips back from `list()`. Layout numbers rest on the 480 by
 * 460 window set in `make`.
 */
#include "app/screens/help_screen.h"

#include <optional>
#include <string>
#include <vector>

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include "app/components/base/text_block.h"
#include "app/components/buttons/icon_button.h"
#include "app/components/glass/app_window_bar.h"
#include "app/components/glass/glass_container.h"
#include "app/models/hotkey_preset.h"
#include "app/screens/help_list.h"
#include "app/screens/help_tip.h"
#include "app/services/key_labels.h"
#include "app/theme/icons.h"
#include "app/theme/pictavo_palette.h"
#include "unit/app/look_test_support.h"

namespace pictavo {
namespace {

using look_test::colorDistance;
using look_test::countNear;
using look_test::grabImage;
using look_test::nearest;
using look_test::snapshot;

class HelpScreenTest : public ::testing::Test {
protected:
    void SetUp() override { look_test::ensureFonts(); }

    // `recording` left out gives an optional without a value, which differs from a
    // `RecordingShortcuts` whose strings are empty; the tests pass both. The back callback writes
    // into the fixture, so the screen has to be gone before the fixture is.
    std::unique_ptr<HelpScreen> make(const PictavoPalette& palette, const QString& label,
                                     std::optional<RecordingShortcuts> recording = std::nullopt) {
        auto screen = std::make_unique<HelpScreen>(
            palette, label, [this] { calls.emplace_back("back"); }, std::move(recording));
        screen->resize(480, 460);
        screen->show();
        return screen;
    }

    std::vector<std::string> calls;
};

struct TipCase {
    char16_t icon;
    const char* text;
};

TEST_F(HelpScreenTest, FourSectionsWithTheirIconsAndTips) {
    auto screen = make(PictavoPalette::light(), QStringLiteral("Ctrl+Shift+S"));
    EXPECT_EQ(screen->bar()->options().title, QStringLiteral("Help"));
    std::vector<QStringList> headings;
    for (const TextBlock* heading : screen->list()->headings()) {
        headings.push_back(heading->lines());
    }
    EXPECT_EQ(headings,
              (std::vector<QStringList>{{"CAPTURE"}, {"ANNOTATE"}, {"SHARE"}, {"TRAY ICON"}}));
    const std::vector<TipCase> expected{
        {icons::keyboard, "Press Ctrl+Shift+S, or left-click the tray icon"},
        {icons::highlightAlt, "Drag to select an area \u2014 drag its handles to resize"},
        {icons::keyboardReturn, "Esc cancels at any time"},
        {icons::cropSquare, "Rectangle, arrow, pen, highlighter and text tools"},
        {icons::palette, "Pick a colour, or the rainbow swatch for any colour"},
        {icons::undo, "Undo removes the last mark"},
        {icons::contentCopy, "Copy puts the image on the clipboard"},
        {icons::save, "Save writes it to a PNG file"},
        {icons::link, "Upload creates a link and copies it"},
        {icons::mouse, "Left-click takes a screenshot, right-click opens the menu"},
    };
    const std::vector<HelpTip*> tips = screen->list()->tips();
    ASSERT_EQ(tips.size(), expected.size());
    for (std::size_t i = 0; i < tips.size(); ++i) {
        EXPECT_EQ(tips[i]->text(), QString::fromUtf8(expected[i].text)) << i;
        EXPECT_EQ(tips[i]->icon(), expected[i].icon) << i;
        // At the window's width every tip fits on one line.
        EXPECT_EQ(tips[i]->textBlock()->shownLines().size(), 1) << i;
    }
    // Three tips in each card but the last, which has one.
    const std::vector<GlassContainer*> cards = screen->list()->cards();
    ASSERT_EQ(cards.size(), 4U);
    EXPECT_EQ(cards[3]->findChildren<HelpTip*>().size(), 1);
}

TEST_F(HelpScreenTest, FirstTipNamesTheShortcutOrNone) {
    AppSettings::Fields fields;
    fields.hotKeyPresetId = "none";
    const QString none = QString::fromStdString(resolveHotKeyLabel(AppSettings(fields)));
    // Guards the premise: the preset without a key resolves to the word None, and that word then
    // goes into the sentence like any key name instead of changing it.
    ASSERT_EQ(none, QStringLiteral("None"));
    auto screen = make(PictavoPalette::light(), none);
    EXPECT_EQ(screen->list()->tips().front()->text(),
              QStringLiteral("Press None, or left-click the tray icon"));
    // Changing the label has to rewrite the tip of a screen that is already shown, not only of one
    // built later.
    screen->setShortcutLabel(QStringLiteral("F9"));
    EXPECT_EQ(screen->list()->tips().front()->text(),
              QStringLiteral("Press F9, or left-click the tray icon"));
}

// The tenth tip, at index 9. Finding it in last place shows that no recording tip was added, and
// finding it at index 9 of eleven shows that the extra tip came after it.
const QString kLastTip =
    QStringLiteral("Left-click takes a screenshot, right-click opens the menu");

TEST_F(HelpScreenTest, NoRecordingTipWithoutRecorderOrWithoutShortcuts) {
    // Two kinds of nothing: no value at all, and a value whose three strings are empty. Both must
    // leave ten tips and a single one in the last card; `has_value()` in the message tells which
    // of the two failed.
    for (const std::optional<RecordingShortcuts>& recording :
         {std::optional<RecordingShortcuts>(), std::optional(RecordingShortcuts{})}) {
        auto screen = make(PictavoPalette::light(), QStringLiteral("F9"), recording);
        const std::vector<HelpTip*> tips = screen->list()->tips();
        ASSERT_EQ(tips.size(), 10U) << recording.has_value();
        EXPECT_EQ(tips.back()->text(), kLastTip);
        EXPECT_EQ(screen->list()->cards().back()->findChildren<HelpTip*>().size(), 1);
        EXPECT_TRUE(HelpList::recordingTip(recording).isEmpty());
    }
}

struct RecordingTipCase {
    RecordingShortcuts shortcuts;
    const char* text;
};

// The clauses come in the order record, pause, overlay, whatever the order of the fields, and an
// empty shortcut drops its clause. The pause clause depends on the one before it: after a record
// clause it ends in "it", as in the first case, while without one it must name "a recording"
// itself, as in the second.
TEST_F(HelpScreenTest, RecordingTipNamesTheShortcutsThatAreSet) {
    const std::vector<RecordingTipCase> cases{
        {{.overlay = "Alt+X", .record = "Ctrl+Alt+R", .pause = "Ctrl+Alt+P"},
         "Ctrl+Alt+R starts and stops a recording, Ctrl+Alt+P pauses and resumes it, Alt+X opens "
         "the quick overlay"},
        {{.overlay = "", .record = "", .pause = "Ctrl+Alt+P"},
         "Ctrl+Alt+P pauses and resumes a recording"},
        {{.overlay = "Alt+X", .record = "F10", .pause = ""},
         "F10 starts and stops a recording, Alt+X opens the quick overlay"},
        {{.overlay = "Alt+X", .record = "", .pause = ""}, "Alt+X opens the quick overlay"},
    };
    for (const RecordingTipCase& c : cases) {
        auto screen = make(PictavoPalette::light(), QStringLiteral("F9"), c.shortcuts);
        HelpList* list = screen->list();
        const std::vector<HelpTip*> tips = list->tips();
        ASSERT_EQ(tips.size(), 11U) << c.text;
        // After every other tip, at the end of the last card, with a recording icon.
        EXPECT_EQ(tips.back()->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(tips.back()->icon(), icons::videocam);
        EXPECT_EQ(tips[9]->text(), kLastTip);
        GlassContainer* card = list->cards().back();
        EXPECT_TRUE(card->isAncestorOf(tips.back()));
        EXPECT_TRUE(tips.back()->isVisible());
        // `bottom()` is the last row inside the tip, so bottom + 1 is the next free row: the two
        // tips touch, with no gap.
        EXPECT_EQ(tips.back()->y(), tips[9]->geometry().bottom() + 1);
        EXPECT_EQ(card->geometry().bottom() + 1 + 20, list->height());
        // The 12 is the card's inset of 6 above plus 6 below, around both tips.
        EXPECT_GE(card->height(), tips[9]->height() + tips.back()->height() + 12);
    }
}

TEST_F(HelpScreenTest, SettingTheRecordingShortcutsAddsChangesAndRemovesTheTip) {
    auto screen = make(PictavoPalette::dark(), QStringLiteral("F9"));
    HelpList* list = screen->list();
    // Baseline for the later comparisons. Height is asked for at the list's own width each time,
    // so the differences come from the added tip and not from other line breaks.
    const int plainHeight = list->heightForWidth(list->width());
    ASSERT_EQ(list->tips().size(), 10U);

    screen->setRecordingShortcuts(
        RecordingShortcuts{.overlay = "Alt+X", .record = "", .pause = ""});
    ASSERT_EQ(list->tips().size(), 11U);
    HelpTip* tip = list->tips().back();
    EXPECT_EQ(tip->text(), QStringLiteral("Alt+X opens the quick overlay"));
    EXPECT_TRUE(tip->isVisible());
    EXPECT_EQ(list->heightForWidth(list->width()), plainHeight + tip->height());

    screen->setRecordingShortcuts(
        RecordingShortcuts{.overlay = "Alt+X", .record = "", .pause = "Ctrl+Alt+P"});
    ASSERT_EQ(list->tips().size(), 11U);
    EXPECT_EQ(list->tips().back()->text(),
              QStringLiteral("Ctrl+Alt+P pauses and resumes a recording, Alt+X opens the quick "
                             "overlay"));

    // The second pass clears what the first has already cleared, so doing it twice must change
    // nothing. The step after the loop then adds a tip again from the empty state.
    for (const std::optional<RecordingShortcuts>& gone :
         {std::optional(RecordingShortcuts{}), std::optional<RecordingShortcuts>()}) {
        screen->setRecordingShortcuts(gone);
        EXPECT_EQ(list->tips().size(), 10U);
        EXPECT_EQ(list->tips().back()->text(), kLastTip);
        EXPECT_EQ(list->cards().back()->findChildren<HelpTip*>().size(), 1);
        EXPECT_EQ(list->heightForWidth(list->width()), plainHeight);
    }
    screen->setRecordingShortcuts(RecordingShortcuts{.overlay = "", .record = "F10", .pause = ""});
    EXPECT_EQ(list->tips().back()->text(), QStringLiteral("F10 starts and stops a recording"));
}

TEST_F(HelpScreenTest, ListHasItsMarginsAndScrollsUnderTheBar) {
    auto screen = make(PictavoPalette::light(), QStringLiteral("Ctrl+Shift+S"));
    HelpList* list = screen->list();
    // The scroll area fills the whole window, behind the bar, so the top margin of the list is
    // what keeps the first heading clear of it.
    EXPECT_EQ(screen->scrollArea()->geometry(), QRect(0, 0, 480, 460));
    EXPECT_EQ(list->headings().front()->pos(), QPoint(20 + 4, 68));
    const std::vector<GlassContainer*> cards = list->cards();
    EXPECT_EQ(cards.front()->x(), 20);
    EXPECT_EQ(cards.front()->width(), list->width() - 40);
    EXPECT_EQ(cards.front()->y(), list->headings().front()->geometry().bottom() + 1 + 8);
    EXPECT_EQ(list->headings()[1]->y(), cards[0]->geometry().bottom() + 1 + 20);
    EXPECT_EQ(cards.front()->options().inset, QMargins(16, 6, 16, 6));
    EXPECT_EQ(cards.front()->options().radius, 20);
    EXPECT_EQ(list->height(), cards.back()->geometry().bottom() + 1 + 20);

    // Taller than the window: it scrolls, and the bar stays above it.
    QScrollBar* bar = screen->scrollArea()->verticalScrollBar();
    EXPECT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum());
    // Scrolled to the end, the lower edge of the list must meet the lower edge of the viewport.
    // Both are mapped to the screen so that the numbers share one origin.
    EXPECT_EQ(list->mapTo(screen.get(), QPoint(0, list->height())).y(),
              screen->scrollArea()->viewport()->mapTo(screen.get(), QPoint(0, 0)).y() +
                  screen->scrollArea()->viewport()->height());
    // The top bar stays above the list.
    const QWidget* top = screen->childAt(QPoint(240, 10));
    ASSERT_NE(top, nullptr);
    // `childAt` returns the deepest child at the point, so a hit on something inside the bar
    // counts as the bar.
    EXPECT_TRUE(top == screen->bar() || screen->bar()->isAncestorOf(top));
}

TEST_F(HelpScreenTest, NarrowWidthBreaksLongTipsAndTheTipGrows) {
    auto screen = make(PictavoPalette::light(), QStringLiteral("Ctrl+Shift+S"));
    HelpTip* last = screen->list()->tips().back();
    const int oneLine = last->height();
    screen->resize(300, 460);
    // Lets pending resize and layout events run before the new height is read.
    QCoreApplication::processEvents();
    EXPECT_GE(last->textBlock()->shownLines().size(), 2);
    // A break takes the place of a space, so joining the lines with spaces must give the full text
    // back; a cut or elided tip would not.
    EXPECT_EQ(last->textBlock()->shownLines().join(QLatin1Char(' ')), last->text());
    EXPECT_GT(last->height(), oneLine);
}

TEST_F(HelpScreenTest, IconsInAccentAndTextInPrimaryInBothThemes) {
    for (const bool dark : {false, true}) {
        const PictavoPalette palette = PictavoPalette::forDark(dark);
        auto screen = make(palette, QStringLiteral("Ctrl+Shift+S"));
        const QImage image = grabImage(*screen);
        snapshot(image, dark ? "help_dark" : "help_light");
        HelpTip* tip = screen->list()->tips().front();
        const QPoint at = tip->mapTo(screen.get(), QPoint(0, 0));
        // The icon column is 17 px wide and the text starts at 29, so the 12 px between them
        // belong to neither and each colour is sought only where it is expected.
        const QRect icon(at, QSize(17, tip->height()));
        const QRect text(at + QPoint(29, 0), QSize(tip->width() - 29, tip->height()));
        EXPECT_GT(countNear(image, icon, palette.accent(), 10), 10) << dark;
        EXPECT_LE(nearest(image, text, palette.textPrimary()), 16) << dark;
        EXPECT_GT(nearest(image, text, palette.accent()), 30) << dark;
        const QRect heading(screen->list()->headings().front()->mapTo(screen.get(), QPoint(0, 0)),
                            screen->list()->headings().front()->size());
        EXPECT_GT(countNear(image, heading, palette.accent(), 10), 10) << dark;
    }
}

TEST_F(HelpScreenTest, BackCallsOnBack) {
    auto screen = make(PictavoPalette::dark(), QStringLiteral("F9"));
    QTest::mouseClick(screen->backButton(), Qt::LeftButton, {},
                      screen->backButton()->rect().center());
    EXPECT_EQ(calls, std::vector<std::string>{"back"});
}

}  // namespace
}  // namespace pictavo
