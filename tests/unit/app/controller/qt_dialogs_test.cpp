/*
 * Opens the real Qt dialogs over a shown window and checks that dismissAll() closes them together,
 * with each waiting caller getting its dialog's cancelled answer. Small coroutines await the
 * dialogs and store what they return, so the test can tell a dialog still waiting from one that
 * was cancelled. settle() runs the Qt events the dialogs need to appear, answer and be deleted.
 */
#include "app/controller/qt_dialogs.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>

#include "app/components/dialogs/alert_dialog.h"
#include "support/fake_facilities.h"
#include "unit/app/look_test_support.h"

namespace pictavo {
namespace {

// Keeps what a dialog answered once it has.
template <typename T>
Task<void> keepAnswer(Task<T> dialog, std::optional<T>* answer) {
    // The dialog's task is a by-value parameter and so lives in this coroutine's frame while it
    // waits. The variable behind answer must outlive that wait.
    T result = co_await std::move(dialog);
    answer->emplace(std::move(result));
}

// For a dialog with nothing to answer: the flag is the only sign that it has ended.
Task<void> keepClosed(Task<void> dialog, bool* closed) {
    co_await std::move(dialog);
    *closed = true;
}

class QtDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        look_test::ensureFonts();
        window.resize(480, 460);
        // The window has to be shown, since isVisible() is false for every child of a hidden
        // window and openDialogs() would count none.
        window.show();
    }

    // Handling an event can post further ones, hence several rounds. processEvents() does not
    // carry out deleteLater() requests made outside an event loop, so those are sent explicitly at
    // the end.
    void settle() {
        for (int i = 0; i < 5; ++i) {
            QCoreApplication::processEvents();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    int openDialogs() const {
        int open = 0;
        for (AlertDialog* dialog : window.findChildren<AlertDialog*>()) {
            open += dialog->isVisible() ? 1 : 0;
        }
        return open;
    }

    // The order of these members matters: the shortcuts refer to the log and the dialogs to the
    // window and the shortcuts. They are built from top to bottom and destroyed in reverse.
    testing::CallLog log;
    testing::FakeShortcuts shortcuts{log};
    QWidget window;
    QtDialogs dialogs{window, shortcuts};
};

// What a capture does before it grabs the screen: every dialog goes, each answering as its
// cancel does, so none is left standing over the capture.
TEST_F(QtDialogsTest, DismissAllClosesEachOpenDialogAsCancelled) {
    // The outer optional says whether the dialog has answered, the inner one holds the answer.
    // Still open is an empty outer one; cancelled is a set outer one holding nullopt.
    std::optional<std::optional<bool>> conflict;
    bool signInClosed = false;
    std::optional<std::optional<RecordedHotKey>> recorded;
    std::optional<std::optional<std::string>> name;
    Task<void> a = keepAnswer(dialogs.shortcutUnavailable("F9 is taken"), &conflict);
    Task<void> b = keepClosed(dialogs.signInComingSoon(), &signInClosed);
    Task<void> c = keepAnswer(dialogs.recordHotKey(), &recorded);
    Task<void> d = keepAnswer(dialogs.askName("Ada"), &name);
    settle();
    ASSERT_EQ(openDialogs(), 4);
    ASSERT_FALSE(conflict || signInClosed || recorded || name);

    dialogs.dismissAll();
    // Counted before any event is handled: the dialogs must be hidden by dismissAll() itself, not
    // by something it posts. Their callers may resume later, during settle().
    EXPECT_EQ(openDialogs(), 0) << "gone at once, before the window hides for the grab";
    settle();
    ASSERT_TRUE(conflict.has_value());
    EXPECT_EQ(*conflict, std::nullopt);
    EXPECT_TRUE(signInClosed);
    ASSERT_TRUE(recorded.has_value());
    EXPECT_EQ(*recorded, std::nullopt);
    ASSERT_TRUE(name.has_value());
    EXPECT_EQ(*name, std::nullopt);
    EXPECT_TRUE(a.isDone() && b.isDone() && c.isDone() && d.isDone());

    dialogs.dismissAll();  // with nothing open, nothing happens
    settle();
}

}  // namespace
}  // namespace pictavo
