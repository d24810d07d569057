/*
 * Drives the rename dialog as a caller would, through a coroutine that awaits it, and checks what
 * the user sees, how input stops at 32 characters and what the ways of closing answer. The fixture
 * shows a window, open() starts the coroutine and hands back the name field, and the test then
 * types, pastes or clicks. Closing the dialog resumes the coroutine, which writes into the
 * fixture's answer. waitForAnswer() processes events until that has happened, so it has to run
 * before a test reads the answer.
 */
#include "app/components/dialogs/rename_dialog.h"

#include <optional>
#include <string>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include "app/components/dialogs/alert_dialog.h"
#include "app/components/dialogs/name_field.h"
#include "app/theme/pictavo_palette.h"
#include "unit/app/look_test_support.h"

namespace pictavo {
namespace {

using look_test::colorDistance;
using look_test::countNear;
using look_test::grabImage;
using look_test::snapshot;

using Answer = std::optional<std::string>;

// Awaits the dialog as the profile screen does and keeps its answer.
Task<void> askOnce(QWidget* window, PictavoPalette palette, std::string current,
                   std::optional<Answer>* answer) {
    // The palette and the name are taken by value because the coroutine outlives the call that
    // started it: open() returns while this await is still pending. The answer pointer has to stay
    // valid until the coroutine finishes.
    Task<Answer> asking = showRenameDialog(*window, palette, std::move(current));
    const Answer name = co_await asking;
    // Fills the outer optional even when the name is nullopt, so a cancelled dialog (an answer
    // holding nothing) can be told from one that has not answered yet.
    answer->emplace(name);
}

class RenameDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        look_test::ensureFonts();
        window = std::make_unique<QWidget>();
        window->resize(480, 460);
        window->show();
        // Keyboard focus belongs to the active window, so without this the hasFocus() and
        // focusWidget() checks could fail.
        QApplication::setActiveWindow(window.get());
    }

    void TearDown() override {
        // Destroying the window with a dialog still open has to release the awaiter as well, and
        // the event rounds that follow let the coroutine finish. If the test has already reset the
        // window, this does nothing.
        window.reset();
        waitForAnswer();
        // A test that opened no dialog, or cleared the task itself, has no awaiter left to check.
        if (task) {
            EXPECT_TRUE(answer.has_value()) << "the dialog left its awaiter waiting";
        }
    }

    // Starts the dialog and returns its name field, or nullptr if the window holds none. No events
    // are processed in between, so the dialog has to be built before the coroutine first suspends.
    NameField* open(const std::string& current,
                    const PictavoPalette& palette = PictavoPalette::light()) {
        task.emplace(askOnce(window.get(), palette, current, &answer));
        return window->findChild<NameField*>();
    }

    // Finds a button by its exact label anywhere below the window; nullptr if there is none, which
    // callers must rule out before using it.
    QPushButton* button(const QString& label) const {
        for (QPushButton* push : window->findChildren<QPushButton*>()) {
            if (push->text() == label) {
                return push;
            }
        }
        return nullptr;
    }

    // Gives up after 20 rounds without failing, so the caller has to check the answer itself. With
    // an answer already present it processes nothing.
    void waitForAnswer() {
        for (int i = 0; i < 20 && !answer; ++i) {
            QCoreApplication::processEvents();
            // A plain processEvents() outside a running event loop leaves deleteLater() requests
            // pending, so they are delivered explicitly.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    std::unique_ptr<QWidget> window;
    std::optional<Answer> answer;
    // Declared last so that it is destroyed first, while the answer its coroutine points to still
    // exists.
    std::optional<Task<void>> task;
};

TEST_F(RenameDialogTest, OpensTitledWithTheNameFocusedAndTheHint) {
    NameField* field = open("Ada");
    ASSERT_NE(field, nullptr);
    const auto* title = window->findChild<QLabel*>(QStringLiteral("dialogTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), QStringLiteral("Your name"));
    EXPECT_EQ(field->text(), QStringLiteral("Ada"));
    EXPECT_EQ(field->placeholderText(), QStringLiteral("Guest"));
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(QApplication::focusWidget(), field);
    ASSERT_NE(button(QStringLiteral("Cancel")), nullptr);
    ASSERT_NE(button(QStringLiteral("Save")), nullptr);
    EXPECT_EQ(button(QStringLiteral("Save"))->property("pictavoRole").toString(),
              QStringLiteral("filled"));
    EXPECT_EQ(button(QStringLiteral("Cancel"))->property("pictavoRole").toString(),
              QStringLiteral("text"));
    EXPECT_FALSE(answer.has_value());
}

// Characters as the user counts them: an emoji takes two UTF-16 units, a flag four and a family
// eleven, and each is still one character that is kept whole or not at all.
TEST_F(RenameDialogTest, EmojiCountAsOneCharacterAndAreNeverCutInHalf) {
    const QString smile = QString::fromUtf8("\xF0\x9F\x98\x80");
    const QString flag = QString::fromUtf8("\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA");
    const QString family = QString::fromUtf8(
        "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");
    NameField* field = open("");
    ASSERT_NE(field, nullptr);
    for (const QString& emoji : {smile, flag, family}) {
        SCOPED_TRACE(emoji.toStdString());
        // Thirty-one letters leave room for one character, not for one UTF-16 unit.
        field->setText(QString(31, QLatin1Char('a')));
        field->end(false);
        // As an input method or an emoji picker hands it over: the whole character at once.
        QInputMethodEvent typed;
        // keyClicks() would send one UTF-16 unit at a time and so split the emoji before the field
        // ever saw it.
        typed.setCommitString(emoji);
        QCoreApplication::sendEvent(field, &typed);
        EXPECT_EQ(field->text(), QString(31, QLatin1Char('a')) + emoji);

        field->clear();
        // Forty are offered and 32 must stay. For the family that is 32 * 11 = 352 UTF-16 units,
        // so a limit counted in units would cut far too early.
        QGuiApplication::clipboard()->setText(emoji.repeated(40));
        QTest::keySequence(field, QKeySequence::Paste);
        EXPECT_EQ(field->text(), emoji.repeated(32));

        // Full: neither another emoji nor a letter goes in, and nothing is split.
        QGuiApplication::clipboard()->setText(emoji + QStringLiteral("b"));
        QTest::keySequence(field, QKeySequence::Paste);
        EXPECT_EQ(field->text(), emoji.repeated(32));
        field->clear();
    }
}

TEST_F(RenameDialogTest, TypingOrPastingStopsAtThirtyTwoCharacters) {
    const QString forty = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN");
    ASSERT_EQ(forty.size(), 40);

    NameField* field = open("");
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, forty);
    EXPECT_EQ(field->text(), forty.left(32));

    field->clear();
    QGuiApplication::clipboard()->setText(forty);
    // Makes sure the clipboard took the text, so that a failure below points at the field and not
    // at the clipboard.
    ASSERT_EQ(QGuiApplication::clipboard()->text(), forty);
    QTest::keySequence(field, QKeySequence::Paste);
    EXPECT_EQ(field->text(), forty.left(32));

    // Pasting into a name that already has some room left keeps only what fits.
    field->setText(QStringLiteral("Ada "));
    field->end(false);
    QTest::keySequence(field, QKeySequence::Paste);
    // "Ada " takes 4 of the 32 characters, which leaves 28 of the pasted forty.
    EXPECT_EQ(field->text(), QStringLiteral("Ada ") + forty.left(28));

    QTest::mouseClick(button(QStringLiteral("Save")), Qt::LeftButton);
    waitForAnswer();
    ASSERT_TRUE(answer.has_value());
    // The space after "Ada" is now inside the name, so trimming on save must leave it alone.
    EXPECT_EQ(*answer, Answer((QStringLiteral("Ada ") + forty.left(28)).toStdString()));
}

// How the dialog is closed, and what it answers.
struct CloseCase {
    // Serves as failure message and, with other characters replaced, as the test's name, so it has
    // to stay unique.
    const char* name;
    const char* typed;  // replaces the name when set
    enum class How { save, enter, cancel, escape, barrier } how;
    // nullopt means the dialog answers nothing; an empty string means it answers an empty name.
    std::optional<const char*> expected;
};

class RenameDialogCloseTest : public RenameDialogTest,
                              public ::testing::WithParamInterface<CloseCase> {};

TEST_P(RenameDialogCloseTest, AnswersTheTrimmedNameOrNothing) {
    const CloseCase c = GetParam();
    NameField* field = open("Grace Hopper");
    ASSERT_NE(field, nullptr);
    if (c.typed != nullptr) {
        // With everything selected the first typed character replaces "Grace Hopper"; otherwise
        // the text would be added to it.
        field->selectAll();
        QTest::keyClicks(field, QString::fromUtf8(c.typed));
    }
    switch (c.how) {
        case CloseCase::How::save:
            QTest::mouseClick(button(QStringLiteral("Save")), Qt::LeftButton);
            break;
        case CloseCase::How::enter:
            QTest::keyClick(field, Qt::Key_Return);
            break;
        case CloseCase::How::cancel:
            QTest::mouseClick(button(QStringLiteral("Cancel")), Qt::LeftButton);
            break;
        case CloseCase::How::escape:
            QTest::keyClick(field, Qt::Key_Escape);
            break;
        case CloseCase::How::barrier:
            // Clicks the AlertDialog widget itself near its top left corner, which has to close
            // the dialog like Cancel.
            QTest::mouseClick(window->findChild<AlertDialog*>(), Qt::LeftButton, {}, QPoint(4, 4));
            break;
    }
    waitForAnswer();
    ASSERT_TRUE(answer.has_value()) << c.name;
    // Builds a std::string so that the comparison is by content and not by pointer.
    const Answer expected = c.expected ? Answer(std::string(*c.expected)) : Answer(std::nullopt);
    EXPECT_EQ(*answer, expected) << c.name;
    EXPECT_EQ(window->findChild<AlertDialog*>(), nullptr) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Closing, RenameDialogCloseTest,
    ::testing::Values(CloseCase{"save unchanged", nullptr, CloseCase::How::save, "Grace Hopper"},
                      CloseCase{"save trims", "  Ada Lovelace \t", CloseCase::How::save,
                                "Ada Lovelace"},
                      CloseCase{"spaces only", "     ", CloseCase::How::save, ""},
                      CloseCase{"enter submits", " Linus ", CloseCase::How::enter, "Linus"},
                      CloseCase{"cancel", "Someone else", CloseCase::How::cancel, std::nullopt},
                      CloseCase{"escape", "Someone else", CloseCase::How::escape, std::nullopt},
                      CloseCase{"barrier", "Someone else", CloseCase::How::barrier, std::nullopt}),
    [](const ::testing::TestParamInfo<CloseCase>& info) {
        // gtest accepts only letters, digits and underscores here, so "save trims" becomes
        // "save_trims".
        std::string name = info.param.name;
        for (char& ch : name) {
            // The cast is needed because isalnum() is undefined for negative char values.
            ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        }
        return name;
    });

TEST_F(RenameDialogTest, TheWindowGoingAwayAnswersNothing) {
    ASSERT_NE(open("Ada"), nullptr);
    window.reset();
    waitForAnswer();
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, Answer(std::nullopt));
}

TEST_F(RenameDialogTest, FocusedFieldHasAnAccentUnderlineAndCursorInBothThemes) {
    for (const bool dark : {false, true}) {
        const PictavoPalette palette = PictavoPalette::forDark(dark);
        NameField* field = open("Ada", palette);
        ASSERT_NE(field, nullptr);
        ASSERT_TRUE(field->hasFocus());
        // The cursor pixels are counted below, so it has to be in its visible state when the image
        // is taken.
        ASSERT_TRUE(field->cursorShown());
        const QImage whole = grabImage(*window);
        snapshot(whole, dark ? "rename_dialog_dark" : "rename_dialog_light");
        const QRect inWindow(field->mapTo(window.get(), QPoint(0, 0)), field->size());
        const QImage focused = whole.copy(inWindow);
        const int w = field->width();
        const int h = field->height();
        // The 2-px underline across the whole width.
        EXPECT_EQ(countNear(focused, QRect(0, h - 2, w, 2), palette.accent(), 12), 2 * w);
        // The cursor after "Ada": an accent bar two pixels wide.
        const QRect cursor = field->accentCursorRect();
        EXPECT_EQ(cursor.width(), 2);
        // Leaves out 2 px at the top and bottom of the bar: a cursor 20 px high must show at least
        // 2 * 16 = 32 accent pixels.
        EXPECT_GE(countNear(focused, cursor.adjusted(0, 2, 0, -2), palette.accent(), 12),
                  2 * (cursor.height() - 4));
        // The text in the primary colour, left of the cursor.
        EXPECT_GT(countNear(focused, QRect(0, 0, cursor.left(), h - 3), palette.textPrimary(), 40),
                  10);

        // Without focus: a 1-px line of `outline`, no accent anywhere.
        field->clearFocus();
        const QImage unfocused = grabImage(*window).copy(inWindow);
        EXPECT_EQ(countNear(unfocused, QRect(0, 0, w, h), palette.accent(), 12), 0);
        // Row h - 2 is the upper row of the focused underline, so accent left there would mean the
        // thick line is still drawn.
        EXPECT_GT(colorDistance(unfocused.pixelColor(w / 2, h - 2), palette.accent()), 40);

        // The next round opens its dialog in the same window, where open() takes the first
        // NameField it finds, so this one has to be closed first.
        QTest::keyClick(field, Qt::Key_Escape);
        waitForAnswer();
        // A leftover answer would make the next waitForAnswer() return at once, and a leftover
        // task would make TearDown() expect an answer after the last round.
        answer.reset();
        task.reset();
    }
}

}  // namespace
}  // namespace pictavo
