/*
 * Plays the user against the host's file dialogs and checks what the returned tasks give back. The
 * tests share one path: start a save or folder request, wait until the dialog can be reached
 * through openDialog(), accept or reject it from code, then read the path or nullopt through
 * blockOn. The task is read last, because it can finish only after the dialog has been answered.
 * The closing X11 test repeats this over a real overlay window and compares stacking positions
 * read from the X server.
 */
#include "host/linux/qt_file_dialogs.h"

#include <gtest/gtest.h>

#include <QFileDialog>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

#include "core/async/block_on.h"
#include "core/util/malloc_ptr.h"
#include "host/main_window.h"
#include "support/scoped_env.h"
#include "tests/unit/host/x11_test_support.h"

namespace pictavo {
namespace {

using test::waitUntil;

class QtFileDialogsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }

    // The dialog once it is on screen.
    QFileDialog* shownDialog() {
        // The result of the wait is dropped on purpose: if no dialog came up, the null pointer
        // returned below fails the caller's ASSERT_NE.
        waitUntil([this] { return dialogs_.openDialog() != nullptr; });
        return dialogs_.openDialog();
    }

    QTemporaryDir folder_;
    // Must stand before dialogs_, which is built from it. Destruction runs in reverse, so the
    // dialogs go before their window and the folder is removed last.
    QWidget window_;
    QtFileDialogs dialogs_{window_};
};

TEST_F(QtFileDialogsTest, SaveAsksForAPngOverTheWindowWithoutBlocking) {
    // The request starts on the call itself. Nothing awaits the task yet, but the dialog still has
    // to appear.
    Task<std::optional<std::string>> chosen = dialogs_.saveFile("pictavo_1741337102000.png");
    // open(), not exec(): the call came back while the dialog is up.
    EXPECT_FALSE(chosen.isDone());
    QFileDialog* dialog = shownDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->parentWidget(), &window_);
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_TRUE(dialog->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    // With this option off, QFileDialog itself asks before an existing file is replaced.
    EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("PNG image (*.png)")});
    // Only the end of the path is compared, since the starting folder depends on the machine;
    // SaveStartsInTheSuggestedFolderOrThePicturesFolder pins it down.
    ASSERT_EQ(dialog->selectedFiles().size(), 1);
    EXPECT_TRUE(
        dialog->selectedFiles().front().endsWith(QStringLiteral("/pictavo_1741337102000.png")))
        << dialog->selectedFiles().front().toStdString();

    dialog->setDirectory(folder_.path());
    // Typed without a suffix: "shot" has to come back as "shot.png".
    dialog->selectFile(QStringLiteral("shot"));
    static_cast<QDialog*>(dialog)->accept();  // as the dialog's own button does
    EXPECT_EQ(blockOn(std::move(chosen)),
              folder_.filePath(QStringLiteral("shot.png")).toStdString());
    // The dialog may still be listed when the task has its result, so its going away is waited
    // for.
    EXPECT_TRUE(waitUntil([this] { return dialogs_.openDialog() == nullptr; }));
}

TEST_F(QtFileDialogsTest, CancelledDialogsGiveNothing) {
    // Callables rather than tasks, so that each dialog opens only when its turn in the loop comes.
    const std::vector<std::function<Task<std::optional<std::string>>()>> opens{
        [this] { return dialogs_.saveFile("pictavo_1.png"); },
        [this] { return dialogs_.pickFolder(folder_.path().toStdString()); },
    };
    for (const auto& open : opens) {
        Task<std::optional<std::string>> task = open();
        QFileDialog* dialog = shownDialog();
        ASSERT_NE(dialog, nullptr);
        dialog->reject();
        EXPECT_EQ(blockOn(std::move(task)), std::nullopt);
        // The next round must not start earlier, or shownDialog() could hand back the dialog just
        // rejected.
        EXPECT_TRUE(waitUntil([this] { return dialogs_.openDialog() == nullptr; }));
    }
}

// A program started from the tray or at login has a working directory that means nothing to the
// user; the save dialog never starts there.
TEST_F(QtFileDialogsTest, SaveStartsInTheSuggestedFolderOrThePicturesFolder) {
    const QString root = folder_.path();
    // With HOME moved into the temporary folder, the expected paths do not depend on the account
    // that runs the test.
    testing::ScopedEnv home("HOME", root.toStdString());
    // No user-dirs.dirs here: the pictures folder is ~/Pictures.
    testing::ScopedEnv config("XDG_CONFIG_HOME", (root + QStringLiteral("/config")).toStdString());
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("Pictures")));
    ASSERT_TRUE(QDir(root).mkpath(QStringLiteral("Shots")));
    // If the tests ran from root itself, the cases that expect root could pass by way of the
    // working directory.
    ASSERT_NE(QDir::currentPath(), root);
    struct Case {
        const char* name;
        QString suggested;
        QString startsIn;
    };
    // In the last case root is both HOME and the parent of the missing folder. The file name is
    // kept in every case, even when its folder is not.
    const std::vector<Case> cases = {
        {"a bare name", QStringLiteral("pictavo_1.png"), root + QStringLiteral("/Pictures")},
        {"a path", root + QStringLiteral("/Shots/pictavo_1.png"), root + QStringLiteral("/Shots")},
        {"a path into a missing folder", root + QStringLiteral("/Gone/pictavo_1.png"), root},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Task<std::optional<std::string>> task = dialogs_.saveFile(c.suggested.toStdString());
        QFileDialog* dialog = shownDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->directory().absolutePath(), c.startsIn);
        ASSERT_EQ(dialog->selectedFiles().size(), 1);
        EXPECT_EQ(dialog->selectedFiles().front(), c.startsIn + QStringLiteral("/pictavo_1.png"));
        dialog->reject();
        EXPECT_EQ(blockOn(std::move(task)), std::nullopt);
        EXPECT_TRUE(waitUntil([this] { return dialogs_.openDialog() == nullptr; }));
    }

    // Without a pictures folder, home.
    ASSERT_TRUE(QDir(root + QStringLiteral("/Pictures")).removeRecursively());
    Task<std::optional<std::string>> task = dialogs_.saveFile("pictavo_2.png");
    QFileDialog* dialog = shownDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->directory().absolutePath(), root);
    dialog->reject();
    EXPECT_EQ(blockOn(std::move(task)), std::nullopt);
}

TEST_F(QtFileDialogsTest, FolderPickerStartsAtTheGivenFolder) {
    ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("inner")));
    Task<std::optional<std::string>> chosen = dialogs_.pickFolder(folder_.path().toStdString());
    QFileDialog* dialog = shownDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
    EXPECT_EQ(dialog->directory().absolutePath(), folder_.path());
    // "inner" lies inside the starting folder, so a result equal to the start would show that the
    // selection was ignored.
    dialog->selectFile(folder_.filePath(QStringLiteral("inner")));
    static_cast<QDialog*>(dialog)->accept();  // as the dialog's own button does
    EXPECT_EQ(blockOn(std::move(chosen)), folder_.filePath(QStringLiteral("inner")).toStdString());
}

// The index of the window's top-level ancestor (a child of the root) in the stacking order,
// bottom first; -1 when it is not found.
int stackingIndex(test::XClient& client, xcb_window_t window) {
    // Climbs from parent to parent, because a window manager may wrap a window in a frame and only
    // siblings have a stacking order between them. For the root itself the parent is none, so the
    // next query fails and gives -1.
    for (;;) {
        // An xcb reply is allocated with malloc and belongs to the caller; MallocPtr frees it on
        // each return and on each turn of the loop.
        MallocPtr<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(
            client.connection(), xcb_query_tree(client.connection(), window), nullptr));
        if (!tree) {
            return -1;
        }
        if (tree->parent != client.root()) {
            window = tree->parent;
            continue;
        }
        MallocPtr<xcb_query_tree_reply_t> top(xcb_query_tree_reply(
            client.connection(), xcb_query_tree(client.connection(), client.root()), nullptr));
        // X lists children from bottom to top, so a higher index means nearer to the viewer.
        const xcb_window_t* children = xcb_query_tree_children(top.get());
        for (int i = 0; i < xcb_query_tree_children_length(top.get()); ++i) {
            if (children[i] == window) {
                return i;
            }
        }
        return -1;
    }
}

TEST(X11FileDialogsTest, OpensAboveTheCaptureOverlay) {
    PICTAVO_REQUIRE_X11();
    test::XClient client;
    ASSERT_TRUE(client.ok());
    MainWindow window;
    window.setOverlayMode(true);
    window.show();
    ASSERT_TRUE(waitUntil([&] { return client.isViewable(window.winId()); }));
    test::settle(200);

    QtFileDialogs dialogs(window);
    Task<std::optional<std::string>> chosen = dialogs.saveFile("pictavo_1.png");
    // openDialog() can be set before the X server has mapped the window, so both are waited for.
    ASSERT_TRUE(waitUntil(
        [&] { return dialogs.openDialog() && client.isViewable(dialogs.openDialog()->winId()); }));
    test::settle(200);  // the window manager restacks after mapping
    const int overlay = stackingIndex(client, window.winId());
    const int dialog = stackingIndex(client, dialogs.openDialog()->winId());
    // Only the overlay needs this check: a dialog that was not found has index -1 and fails the
    // comparison below.
    ASSERT_GE(overlay, 0);
    EXPECT_GT(dialog, overlay);

    dialogs.openDialog()->reject();
    EXPECT_EQ(blockOn(std::move(chosen)), std::nullopt);
}

}  // namespace
}  // namespace pictavo
