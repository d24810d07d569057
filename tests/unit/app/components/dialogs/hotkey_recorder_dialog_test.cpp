/*
 * Drives the hotkey recorder dialog with synthetic key events and checks the held-modifier line,
 * the error text, the recorded answer and the painted pixels. A coroutine awaits the dialog over
 * the fixture's window and stores the result in `answer`, while a fake shortcut facility supplies
 * the keys held down. A test opens the dialog, delivers its steps, pumps the event loop and then
 * reads `answer`. Window, palette and facility are shared by the dialogs a test opens, so one
 * dialog has to be closed before the next is opened.
 */
#include "app/components/dialogs/hotkey_recorder_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <optional>
#include <string>
#include <vector>

#include "app/components/dialogs/alert_dialog.h"
#include "app/components/dialogs/hotkey_recorder_box.h"
#include "app/controller/view.h"
#include "support/fake_facilities.h"
#include "unit/app/look_test_support.h"

namespace pictavo {
namespace {

using look_test::colorDistance;
using look_test::grabImage;
using look_test::over;
using look_test::snapshot;
using M = HotKeyModifier;

// Takes a keyboard usage id, so `k(0x04)` is the A key whatever the layout.
constexpr PhysicalKey k(std::int64_t usageId) {
    return PhysicalKey::keyboard(usageId);
}

// X keycodes (evdev + 8) of the keys the sequences use, and their keys.
struct KeyCode {
    quint32 scanCode;
    PhysicalKey key;
};
// Example of the offset: A is evdev code 30, so its X keycode is 38. `kScanUnknown` is left out of
// the table below, which makes it the key that cannot be translated.
constexpr quint32 kScanA = 38, kScanS = 39, kScanF9 = 75, kScanPrint = 107, kScanEscape = 9,
                  kScanTab = 23, kScanCaps = 66, kScanLeftCtrl = 37, kScanRightCtrl = 105,
                  kScanLeftShift = 50, kScanRightShift = 62, kScanLeftAlt = 64,
                  kScanLeftSuper = 133, kScanUnknown = 200;
// Both the fake facility and `keyOf` are filled from this table, so the key of an event and the
// keys reported as held always agree. A new scan code used in a step needs a row here.
const KeyCode kKeyCodes[] = {
    {kScanA, k(0x04)},         {kScanS, k(0x16)},          {kScanF9, k(0x42)},
    {kScanPrint, k(0x46)},     {kScanEscape, k(0x29)},     {kScanTab, k(0x2B)},
    {kScanCaps, k(0x39)},      {kScanLeftCtrl, k(0xE0)},   {kScanRightCtrl, k(0xE4)},
    {kScanLeftShift, k(0xE1)}, {kScanRightShift, k(0xE5)}, {kScanLeftAlt, k(0xE2)},
    {kScanLeftSuper, k(0xE3)},
};

// A scan code without a row gives a default `PhysicalKey`, not a failure, so a mistyped code in
// `held` goes unnoticed here.
PhysicalKey keyOf(quint32 scanCode) {
    for (const KeyCode& code : kKeyCodes) {
        if (code.scanCode == scanCode) {
            return code.key;
        }
    }
    return PhysicalKey{};
}

// Awaits the dialog as a settings screen does and keeps its answer.
Task<void> recordOnce(QWidget* window, const PictavoPalette* palette,
                      const GlobalShortcutFacility* shortcuts,
                      std::optional<std::optional<RecordedHotKey>>* answer) {
    // The coroutine stays suspended here while the dialog is open, so the objects behind the
    // pointers must outlive it. That is why they are fixture members.
    std::optional<RecordedHotKey> recorded =
        co_await showHotKeyRecorderDialog(*window, *palette, *shortcuts);
    // Engages the outer optional even when `recorded` is empty: an empty outer value means still
    // waiting, an engaged one holding nullopt means closed without a hotkey.
    answer->emplace(std::move(recorded));
}

// `repeat` is sent as a key press with the auto-repeat flag set, as a held key produces.
enum class Act { down, up, repeat };

// One key event: what happens to the key with that scan code; the keyboard then holds `held`.
struct Step {
    Act act;
    quint32 scanCode;
    // State after the event: a pressed key is listed itself, a released one no longer is.
    std::vector<quint32> held;
    const char* lineAfter = nullptr;  // the held-modifier line after the event, when checked
};

struct Sequence {
    const char* name;
    std::vector<Step> steps;
    // The dialog's end state: still open with this line and error, or closed with this answer.
    bool open;
    QString line;
    // Empty means that no error may be showing, not that the error goes unchecked.
    std::optional<QString> error;
    // Empty for a closed dialog means it was dismissed, as in the Escape row.
    std::optional<RecordedHotKey> answer;
};

class HotKeyRecorderDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        look_test::ensureFonts();
        for (const KeyCode& code : kKeyCodes) {
            shortcuts.keysByScanCode[code.scanCode] = code.key;
        }
        window.resize(480, 460);
        window.show();
        window.activateWindow();
        // Without an active window Qt reports no focus widget, and `deliver` would have no target.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    void TearDown() override {
        // Tests may end with the dialog open. Deleting it here has to complete the awaiting
        // coroutine, which the check below verifies.
        qDeleteAll(window.findChildren<AlertDialog*>(Qt::FindDirectChildrenOnly));
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
        }
        // A test that never called `open` has no task and owes no answer.
        if (task) {
            EXPECT_TRUE(answer.has_value()) << "a dialog gone with its window answers nothing";
        }
    }

    HotKeyRecorderBox* open(const PictavoPalette& shown = PictavoPalette::light()) {
        // Copied into the fixture because the argument may be a temporary, while the coroutine
        // keeps a pointer to the palette.
        palette = shown;
        // Cleared before the new task starts, so that a result from the previous dialog cannot
        // pass for this one's.
        answer.reset();
        task.emplace(recordOnce(&window, &palette, &shortcuts, &answer));
        // No events are processed between starting the task and this lookup, so the box is found
        // only if the dialog is built at once. Otherwise the result is null, which callers assert
        // against.
        return window.findChild<HotKeyRecorderBox*>();
    }

    // Pumps at most 20 rounds and stops early once an answer arrives. Running out of rounds is not
    // a failure here, since some callers expect no answer.
    void waitForAnswer() {
        for (int i = 0; i < 20 && !answer; ++i) {
            QCoreApplication::processEvents();
        }
        // `processEvents` does not carry out deferred deletions, so a widget released through
        // `deleteLater` would still turn up in the `findChild` checks that follow.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Delivers the event as the window system would: to the focused widget, with the X keycode.
    void deliver(const Step& step) {
        // The held keys are replaced before the event is sent, so the box sees the keyboard as it
        // stands after the event.
        shortcuts.pressed.clear();
        for (const quint32 held : step.held) {
            shortcuts.pressed.push_back(keyOf(held));
        }
        const QEvent::Type type = step.act == Act::up ? QEvent::KeyRelease : QEvent::KeyPress;
        // The event carries neither a Qt key nor modifiers, so the outcome can depend only on the
        // scan code, the repeat flag and what the facility reports.
        QKeyEvent event(type, Qt::Key_unknown, Qt::NoModifier, step.scanCode, 0, 0, QString(),
                        step.act == Act::repeat);
        QWidget* target = QApplication::focusWidget();
        // A fatal assertion in a helper leaves only the helper; the calling test carries on with
        // its next line.
        ASSERT_NE(target, nullptr);
        QApplication::sendEvent(target, &event);
        EXPECT_TRUE(event.isAccepted());
    }

    // Declared before `shortcuts`, which is constructed from it.
    testing::CallLog log;
    testing::FakeShortcuts shortcuts{log};
    QWidget window;
    PictavoPalette palette;
    std::optional<std::optional<RecordedHotKey>> answer;
    // Declared last and so destroyed first, while the members its coroutine points to still exist.
    std::optional<Task<void>> task;
};

const QString kAddToA = QStringLiteral("Add Ctrl, Alt, Shift or Super to A");
const QString kUnusable = QStringLiteral("That key can't be used as a shortcut");

TEST_F(HotKeyRecorderDialogTest, FollowsTheKeyboardThroughEachSequence) {
    // Some rows fix rules that are easy to break. Modifiers pressed as Super, Alt, Shift, Ctrl
    // still read "Ctrl+Alt+Shift+Super+…", and right-hand keys count the same as left-hand ones.
    // F9 and Print Screen need no modifier, and Print Screen is recorded from a release with no
    // press before it. A repeated A after Ctrl is not taken as Ctrl+A. Steps that close the dialog
    // leave `lineAfter` null.
    const Sequence sequences[] = {
        {"LetterAlone", {{Act::down, kScanA, {kScanA}}}, true, "…", kAddToA, {}},
        {"SuperThenLetter",
         {{Act::down, kScanLeftSuper, {kScanLeftSuper}, "Super+…"},
          {Act::down, kScanA, {kScanLeftSuper, kScanA}}},
         false,
         {},
         {},
         RecordedHotKey{k(0x04), {M::meta}}},
        {"AllModifiersInOrder",
         {{Act::down, kScanLeftSuper, {kScanLeftSuper}},
          {Act::down, kScanLeftAlt, {kScanLeftSuper, kScanLeftAlt}},
          {Act::down, kScanRightShift, {kScanLeftSuper, kScanLeftAlt, kScanRightShift}},
          {Act::down,
           kScanRightCtrl,
           {kScanLeftSuper, kScanLeftAlt, kScanRightShift, kScanRightCtrl},
           "Ctrl+Alt+Shift+Super+…"},
          {Act::down, kScanS, {kScanLeftSuper, kScanLeftAlt, kScanRightShift, kScanRightCtrl}}},
         false,
         {},
         {},
         RecordedHotKey{k(0x16), {M::control, M::shift, M::alt, M::meta}}},
        {"F9Alone", {{Act::down, kScanF9, {kScanF9}}}, false, {}, {}, RecordedHotKey{k(0x42), {}}},
        {"PrintScreenOnlyReleased",
         {{Act::up, kScanPrint, {}}},
         false,
         {},
         {},
         RecordedHotKey{k(0x46), {}}},
        {"ControlShiftHeldThenReleased",
         {{Act::down, kScanLeftCtrl, {kScanLeftCtrl}, "Ctrl+…"},
          {Act::down, kScanLeftShift, {kScanLeftCtrl, kScanLeftShift}, "Ctrl+Shift+…"},
          {Act::up, kScanLeftShift, {kScanLeftCtrl}, "Ctrl+…"},
          {Act::up, kScanLeftCtrl, {}, "…"}},
         true,
         "…",
         {},
         {}},
        {"CapsLockClearsTheErrorAndAddsNothing",
         {{Act::down, kScanA, {kScanA}},
          {Act::up, kScanA, {}},
          {Act::down, kScanCaps, {kScanCaps}, "…"}},
         true,
         "…",
         {},
         {}},
        {"CapsLockHeldIsNoModifier",
         {{Act::down, kScanCaps, {kScanCaps}}, {Act::down, kScanA, {kScanCaps, kScanA}}},
         true,
         "…",
         kAddToA,
         {}},
        {"EscapeWithControlHeld",
         {{Act::down, kScanLeftCtrl, {kScanLeftCtrl}},
          {Act::down, kScanEscape, {kScanLeftCtrl, kScanEscape}}},
         false,
         {},
         {},
         {}},
        {"KeyWithoutKeyCode", {{Act::down, kScanUnknown, {}}}, true, "…", kUnusable, {}},
        {"TabStaysHere",
         {{Act::down, kScanTab, {kScanTab}}},
         true,
         "…",
         QStringLiteral("Add Ctrl, Alt, Shift or Super to Tab"),
         {}},
        {"RepeatIsNoPress",
         {{Act::down, kScanA, {kScanA}},
          {Act::down, kScanLeftCtrl, {kScanA, kScanLeftCtrl}, "Ctrl+…"},
          {Act::repeat, kScanA, {kScanA, kScanLeftCtrl}}},
         true,
         "Ctrl+…",
         {},
         {}},
    };
    for (const Sequence& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        HotKeyRecorderBox* box = open();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(QApplication::focusWidget(), box) << "the box takes the focus at once";
        EXPECT_EQ(box->heldLine(), "…");
        for (const Step& step : sequence.steps) {
            deliver(step);
            // Once an answer exists the dialog is closing and `box` may be gone, so it must not be
            // read.
            if (step.lineAfter && !answer) {
                EXPECT_EQ(box->heldLine(), QString::fromUtf8(step.lineAfter));
            }
        }
        // For a sequence that should stay open this runs all 20 rounds, which also catches an
        // answer that arrives late.
        waitForAnswer();
        if (sequence.open) {
            EXPECT_FALSE(answer.has_value());
            EXPECT_EQ(box->heldLine(), sequence.line);
            EXPECT_EQ(box->errorText(), sequence.error);
            EXPECT_EQ(QApplication::focusWidget(), box);
            // Deleting the dialog stands in for its window going away: the caller must still get
            // an answer, an empty one. It also keeps the next `open` from finding this box.
            qDeleteAll(window.findChildren<AlertDialog*>(Qt::FindDirectChildrenOnly));
            waitForAnswer();
            ASSERT_TRUE(answer.has_value());
            EXPECT_EQ(*answer, std::nullopt);
        } else {
            ASSERT_TRUE(answer.has_value());
            EXPECT_EQ(*answer, sequence.answer);
            EXPECT_EQ(window.findChild<HotKeyRecorderBox*>(), nullptr);
        }
    }
}

TEST_F(HotKeyRecorderDialogTest, AKeyTheFacilityCannotRegisterIsRefused) {
    // Ctrl+A would otherwise be a usable shortcut; marking A's usage makes the facility the only
    // reason for refusal. The dialog then stays open and `TearDown` closes it.
    shortcuts.unregistrableUsages = {k(0x04).usage};
    HotKeyRecorderBox* box = open();
    ASSERT_NE(box, nullptr);
    deliver({Act::down, kScanLeftCtrl, {kScanLeftCtrl}});
    deliver({Act::down, kScanA, {kScanLeftCtrl, kScanA}});
    waitForAnswer();
    EXPECT_FALSE(answer.has_value());
    EXPECT_EQ(box->errorText(), kUnusable);
    EXPECT_EQ(box->heldLine(), "Ctrl+…");
}

// The window the dialog opens over is made at least this large while it is open; the whole card
// has to show there, the message under the prompt included.
TEST_F(HotKeyRecorderDialogTest, FitsInTheRoomItIsGivenWithItsMessage) {
    window.resize(kHotKeyRecorderRoom.width, kHotKeyRecorderRoom.height);
    QCoreApplication::processEvents();
    HotKeyRecorderBox* box = open();
    ASSERT_NE(box, nullptr);
    // Tab without a modifier raises the error, which makes the box taller.
    deliver({Act::down, kScanTab, {kScanTab}});
    ASSERT_TRUE(box->errorText().has_value());
    // Lets the card adapt to the taller box before it is measured.
    QCoreApplication::processEvents();
    auto* dialog = window.findChild<AlertDialog*>();
    ASSERT_NE(dialog, nullptr);
    const QRect card = dialog->cardRect();
    // The vertical checks demand a margin around the card, the horizontal ones none.
    EXPECT_GE(card.top(), 16) << card.top();
    EXPECT_LE(card.bottom(), window.height() - 16) << card.bottom();
    EXPECT_GE(card.left(), 0);
    EXPECT_LE(card.right(), window.width());
    // `errorRect` is fractional and relative to the box. It is rounded outward, so a partly
    // covered pixel counts, and then moved into window coordinates.
    const QRect error = box->errorRect().toAlignedRect().translated(box->mapTo(&window, QPoint()));
    EXPECT_TRUE(card.contains(error)) << error.bottom() << " " << card.bottom();
    qDeleteAll(window.findChildren<AlertDialog*>(Qt::FindDirectChildrenOnly));
    waitForAnswer();
}

TEST_F(HotKeyRecorderDialogTest, CancelAndAClickOutsideAnswerNothing) {
    // The unary plus turns each captureless lambda into a plain function pointer; without it the
    // two would have different types and could not share one list.
    const auto dismissals = {
        +[](QWidget& window) {
            for (auto* button : window.findChildren<QPushButton*>()) {
                if (button->text() == "Cancel") {
                    QTest::mouseClick(button, Qt::LeftButton);
                }
            }
        },
        +[](QWidget& window) {
            // A point near the dialog's corner, outside the card.
            QTest::mouseClick(window.findChild<AlertDialog*>(), Qt::LeftButton, {}, QPoint(5, 5));
        },
    };
    int index = 0;
    for (const auto dismiss : dismissals) {
        ASSERT_NE(open(), nullptr) << index;
        // Ctrl is held at the moment of dismissal, so the test also shows that a half-entered
        // shortcut is dropped.
        deliver({Act::down, kScanLeftCtrl, {kScanLeftCtrl}});
        dismiss(window);
        waitForAnswer();
        ASSERT_TRUE(answer.has_value()) << index;
        EXPECT_EQ(*answer, std::nullopt) << index;
        EXPECT_EQ(window.findChild<AlertDialog*>(), nullptr) << index;
        ++index;
    }
}

// How many pixels inside `area` of `image` pass `test`.
template <typename Test>
int countPixels(const QImage& image, const QRect& area, Test test) {
    int count = 0;
    // `QRect::bottom` and `right` are inclusive, hence `<=`: a 24-row area from y = 10 ends at 33.
    // The area must lie inside the image.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            count += test(image.pixelColor(x, y)) ? 1 : 0;
        }
    }
    return count;
}

// The error's red (0xFFFF5252), also where the text's edges blend it with the surface.
bool reddish(const QColor& c) {
    // The pure colour has red 255 against 82, a gap of 173. Blended half and half with white the
    // gap is still about 87, while greys have none.
    return c.red() - c.green() > 70 && c.red() - c.blue() > 70;
}

TEST_F(HotKeyRecorderDialogTest, DrawsTheBoxAndItsRedErrorInBothThemes) {
    for (const PictavoPalette& shown : {PictavoPalette::light(), PictavoPalette::dark()}) {
        SCOPED_TRACE(shown.isLight() ? "light" : "dark");
        HotKeyRecorderBox* box = open(shown);
        ASSERT_NE(box, nullptr);
        auto* dialog = window.findChild<AlertDialog*>();
        ASSERT_NE(dialog, nullptr);
        // Taken before any error shows, for the growth check below.
        const int heightBefore = box->height();
        deliver({Act::down, kScanLeftCtrl, {kScanLeftCtrl}});
        // Ctrl stays held, so the held line and the error are painted together and one image
        // serves both checks.
        deliver({Act::down, kScanUnknown, {kScanLeftCtrl}});
        QCoreApplication::processEvents();  // the card follows the box's new height
        ASSERT_EQ(box->errorText(), kUnusable);

        EXPECT_EQ(box->width(), 320);
        EXPECT_GT(box->height(), heightBefore);
        const QRect boxRect(box->mapTo(&window, QPoint(0, 0)), box->size());
        EXPECT_TRUE(dialog->cardRect().contains(boxRect)) << "the card holds the whole box";
        const QRect card = dialog->cardRect();
        // Integer division, matching a card whose odd spare pixel falls on the right.
        EXPECT_EQ(card.left(), (window.width() - card.width()) / 2) << "centred";
        EXPECT_EQ(card.top(), (window.height() - card.height()) / 2) << "centred";
        bool titled = false;
        for (const QLabel* label : dialog->findChildren<QLabel*>()) {
            titled = titled || label->text() == "Record a shortcut";
        }
        EXPECT_TRUE(titled);

        const QImage image = grabImage(window);
        snapshot(image, shown.isLight() ? "hotkey_recorder_light" : "hotkey_recorder_dark");
        // The box: `subtleFill` over the dialog's surface, just inside its left edge, halfway down.
        const QColor fill = over(shown.subtleFill(), shown.surface());
        EXPECT_LE(colorDistance(image.pixelColor(boxRect.left() + 6, boxRect.center().y()), fill),
                  2);
        // Left of the box, in the card: the bare surface.
        EXPECT_LE(colorDistance(image.pixelColor(boxRect.left() - 8, boxRect.center().y()),
                                shown.surface()),
                  2);
        // The keyboard icon in `accent`, the error line in red, and no red above the error.
        const QRectF error = box->errorRect().translated(boxRect.topLeft());
        ASSERT_FALSE(error.isEmpty());
        EXPECT_GT(countPixels(image, error.toAlignedRect(), reddish), 20);
        // Stops short of the error so its soft edges are not counted. With the box at 100 and the
        // error at 210.5 the height is 109, covering rows 100 to 208.
        const QRect above(boxRect.left(), boxRect.top(), boxRect.width(),
                          static_cast<int>(error.top()) - boxRect.top() - 1);
        EXPECT_EQ(countPixels(image, above, reddish), 0);
        // A 28-pixel square centred across the box, 24 pixels below its top.
        const QRect icon(boxRect.center().x() - 14, boxRect.top() + 24, 28, 28);
        const QColor accent = shown.accent();
        // The distance limit admits slightly blended edge pixels, and the minimum count rules out
        // a few stray matches.
        EXPECT_GT(
            countPixels(image, icon, [&](QColor c) { return colorDistance(c, accent) <= 24; }), 20);
        const QColor ink = shown.textPrimary();
        const QRect held(boxRect.left(), boxRect.top() + 66, boxRect.width(), 24);
        EXPECT_GT(countPixels(image, held, [&](QColor c) { return colorDistance(c, ink) <= 40; }),
                  20)
            << "the held-modifier line \"Ctrl+…\"";

        // Closed before the next theme, or the lookups could return this dialog instead of the new
        // one.
        qDeleteAll(window.findChildren<AlertDialog*>(Qt::FindDirectChildrenOnly));
        waitForAnswer();
    }
}

}  // namespace
}  // namespace pictavo
