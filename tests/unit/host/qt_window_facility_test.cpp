/*
 * Drives a QtWindowFacility over a QWidget and compares what it did with Qt's own view of the
 * widget and, under X11, with what the X server and the window manager report. Facility calls are
 * coroutines run through blockOn, so the plain fixture can read flags, state and palette straight
 * after a call. The X11 fixture has to poll with waitUntil instead, because mapping, framing and
 * state changes are carried out by other processes in their own time. In both fixtures the
 * facility is built on a widget that outlives it.
 */
#include "host/linux/qt_window_facility.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QScopeGuard>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <iostream>
#include <string>
#include <vector>

#include "core/async/block_on.h"
#include "tests/unit/host/x11_test_support.h"

namespace pictavo {
namespace {

using test::settle;
using test::waitUntil;

// Records the order in which the window's properties change while the options are applied.
class RecordingWindow : public QWidget {
public:
    // Entries stand in the order the handlers below ran. The test clears the list after its own
    // setup, so that what is left comes from the facility.
    std::vector<std::string> changes;

protected:
    // Qt sends this event after the property has changed. Other kinds of change are not recorded,
    // but still reach the base class, so that recording does not alter how the widget behaves.
    void changeEvent(QEvent* event) override {
        if (event->type() == QEvent::WindowTitleChange) {
            changes.push_back("title");
        } else if (event->type() == QEvent::WindowStateChange) {
            changes.push_back("state");
        }
        QWidget::changeEvent(event);
    }
    void resizeEvent(QResizeEvent* event) override {
        changes.push_back("size");
        QWidget::resizeEvent(event);
    }
    void moveEvent(QMoveEvent* event) override {
        changes.push_back("move");
        QWidget::moveEvent(event);
    }
};

class QtWindowFacilityTest : public ::testing::Test {
protected:
    // hide() sends no close event, so this works even when a test ends while closing is still
    // prevented.
    void TearDown() override { window_.hide(); }

    QWidget window_;
    // Must stay below window_: members are built in order and destroyed in reverse, so the widget
    // exists for as long as the facility does.
    QtWindowFacility facility_{window_};
};

TEST_F(QtWindowFacilityTest, ShowHideAndVisibility) {
    blockOn(facility_.ensureInitialized());
    // Initialising must not bring the window up by itself.
    EXPECT_FALSE(blockOn(facility_.isVisible()));
    blockOn(facility_.show());
    EXPECT_TRUE(blockOn(facility_.isVisible()));
    blockOn(facility_.hide());
    EXPECT_FALSE(blockOn(facility_.isVisible()));
}

TEST_F(QtWindowFacilityTest, SetSizeSetsTheClientArea) {
    blockOn(facility_.setSize({460, 250}));
    // QWidget::size() leaves out the frame, so this is the client area. It is checked both before
    // and after show().
    EXPECT_EQ(window_.size(), QSize(460, 250));
    blockOn(facility_.show());
    blockOn(facility_.setSize({720, 640}));
    EXPECT_EQ(window_.size(), QSize(720, 640));
}

TEST_F(QtWindowFacilityTest, ReadyToShowAppliesTheOptionsInOrderThenRunsReady) {
    // The fixture's window_ is a plain QWidget and records nothing, hence a window and a facility
    // of its own.
    RecordingWindow window;
    QtWindowFacility facility(window);
    // Gives the facility a state to undo. From a normal window no state change would be sent, and
    // the search for "state" below would find nothing.
    window.setWindowState(Qt::WindowMaximized);
    // Drops the "state" entry that the line above has just caused. Left in, it would be found
    // first and make the order check pass whatever the facility did.
    window.changes.clear();
    bool readyRan = false;
    WindowOptions options;
    options.size = {480, 460};
    options.title = "Pictavo";
    blockOn(facility.waitUntilReadyToShow(options, [&]() -> Task<void> {
        readyRan = true;
        co_return;
    }));
    EXPECT_TRUE(readyRan);
    EXPECT_EQ(window.windowState(), Qt::WindowNoState);
    EXPECT_EQ(window.size(), QSize(480, 460));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Pictavo"));
    // The ready callback is the caller's chance to show the window. This one does not, so the
    // window must still be hidden.
    EXPECT_FALSE(window.isVisible());
    // The options name no title bar style here, and the window must then keep its frame.
    EXPECT_FALSE(window.windowFlags() & Qt::FramelessWindowHint);
    // Resize and move events wait until the window is shown; state and title come at once.
    const auto state = std::find(window.changes.begin(), window.changes.end(), "state");
    const auto title = std::find(window.changes.begin(), window.changes.end(), "title");
    // Both must be found before they are compared: with the title missing, its iterator would be
    // end() and any found state would count as earlier.
    ASSERT_NE(state, window.changes.end());
    ASSERT_NE(title, window.changes.end());
    EXPECT_LT(state, title);
}

TEST_F(QtWindowFacilityTest, ReadyMayBeEmpty) {
    // The second {} is a callback with nothing in it: the call has to finish without running it,
    // and without showing the window.
    blockOn(facility_.waitUntilReadyToShow(WindowOptions{}, {}));
    EXPECT_FALSE(window_.isVisible());
}

TEST_F(QtWindowFacilityTest, PreventCloseRefusesAndCallsTheHandler) {
    blockOn(facility_.ensureInitialized());
    int closes = 0;
    facility_.setCloseHandler([&] { ++closes; });
    blockOn(facility_.setPreventClose(true));
    blockOn(facility_.show());
    // QWidget::close() returns false when the close event was ignored, so this shows the refusal
    // itself, while the counter shows that the handler heard of it.
    EXPECT_FALSE(window_.close());
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(window_.isVisible());

    blockOn(facility_.setPreventClose(false));
    EXPECT_TRUE(window_.close());
    // Still 1: a close that is let through does not reach the handler.
    EXPECT_EQ(closes, 1);
    EXPECT_FALSE(window_.isVisible());
}

TEST_F(QtWindowFacilityTest, ClosingNeverQuits) {
    blockOn(facility_.ensureInitialized());
    // Qt quits when the last window carrying this attribute is closed. With it off, the program
    // can go on without a window.
    EXPECT_FALSE(window_.testAttribute(Qt::WA_QuitOnClose));
}

TEST_F(QtWindowFacilityTest, TitleBarStyleKeepsTheWindowShown) {
    blockOn(facility_.show());
    // The flags of the untouched window, kept to compare with at the end. The check for the close
    // button makes sure that its later absence is a real change.
    const Qt::WindowFlags normal = window_.windowFlags();
    EXPECT_TRUE(normal & Qt::WindowCloseButtonHint);
    blockOn(facility_.setTitleBarStyle(TitleBarStyle::hidden, false));
    EXPECT_TRUE(window_.windowFlags() & Qt::FramelessWindowHint);
    // Changing the window flags of a shown QWidget hides it, so the facility has to bring it back.
    EXPECT_TRUE(window_.isVisible());
    // The widget and its QWindow hold flags of their own, and the native window follows the
    // QWindow. A change that stopped at the widget would not be seen on screen.
    EXPECT_TRUE(window_.windowHandle()->flags() & Qt::FramelessWindowHint);

    blockOn(facility_.setTitleBarStyle(TitleBarStyle::normal, false));
    EXPECT_FALSE(window_.windowFlags() & Qt::FramelessWindowHint);
    // This hint turns off Qt's default decorations, so the title has to be asked for by name and
    // the close button can be left out.
    EXPECT_TRUE(window_.windowFlags() & Qt::CustomizeWindowHint);
    EXPECT_TRUE(window_.windowFlags() & Qt::WindowTitleHint);
    EXPECT_FALSE(window_.windowFlags() & Qt::WindowCloseButtonHint);

    blockOn(facility_.setTitleBarStyle(TitleBarStyle::normal, true));
    // The whole set is compared, so a CustomizeWindowHint or FramelessWindowHint left over from
    // the steps above would fail here.
    EXPECT_EQ(window_.windowFlags(), normal);
    EXPECT_EQ(window_.windowHandle()->flags(), normal);
    EXPECT_TRUE(window_.isVisible());
}

TEST_F(QtWindowFacilityTest, TitleBarStyleBeforeTheWindowExists) {
    // Nothing has been shown yet, so the style can be read from the widget's flags alone. It has
    // to reach the QWindow once show() has made one, which is why windowHandle() is read after
    // that.
    blockOn(facility_.setTitleBarStyle(TitleBarStyle::hidden, false));
    EXPECT_TRUE(window_.windowFlags() & Qt::FramelessWindowHint);
    blockOn(facility_.show());
    EXPECT_TRUE(window_.windowHandle()->flags() & Qt::FramelessWindowHint);
}

TEST_F(QtWindowFacilityTest, AlwaysOnTopKeepsTheWindowShown) {
    blockOn(facility_.show());
    blockOn(facility_.setAlwaysOnTop(true));
    // As with the title bar style, this flag change would leave a shown widget hidden unless the
    // facility showed it again.
    EXPECT_TRUE(window_.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window_.isVisible());
    blockOn(facility_.setAlwaysOnTop(false));
    EXPECT_FALSE(window_.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(window_.isVisible());
}

TEST_F(QtWindowFacilityTest, BackgroundColourMayBeTransparent) {
    // Already set by building the facility, as the fixture does nothing else. Qt takes it into
    // account when the native window is created, so it cannot wait for the first transparent
    // colour.
    EXPECT_TRUE(window_.testAttribute(Qt::WA_TranslucentBackground));
    blockOn(facility_.setBackgroundColor(0x00000000));
    EXPECT_EQ(window_.palette().color(QPalette::Window), QColor(0, 0, 0, 0));
    // The number is read as alpha, red, green, blue: 0xFF041 41A would be no colour, while
    // 0xFF04141A is alpha 255, red 4, green 20, blue 26.
    blockOn(facility_.setBackgroundColor(0xFF04141A));
    EXPECT_EQ(window_.palette().color(QPalette::Window), QColor(0x04, 0x14, 0x1A));

    window_.resize(40, 30);
    // grab() renders the widget without showing it, so the painted background is tested as well as
    // the palette. The pixel is the middle of the 40 by 30 area.
    EXPECT_EQ(window_.grab().toImage().pixelColor(20, 15), QColor(0x04, 0x14, 0x1A));
    blockOn(facility_.setBackgroundColor(0x00000000));
    EXPECT_EQ(window_.grab().toImage().pixelColor(20, 15).alpha(), 0);
    blockOn(facility_.setBackgroundColor(0x80FF0000));
    const QColor half = window_.grab().toImage().pixelColor(20, 15);
    // Half-transparent colours are rounded when kept multiplied by their alpha: red 255 at alpha
    // 128 is stored as 128 and scaled back up on reading. Hence the small tolerances.
    EXPECT_NEAR(half.alpha(), 0x80, 1);
    EXPECT_NEAR(half.red(), 0xFF, 2);
}

// A translucent widget gets no background from Qt on its own. With no colour ever set, the pixel
// must still come out fully opaque in the palette's window colour, not see-through.
TEST(QtWindowFacilityDefaultsTest, WithoutABackgroundColourTheWindowIsOpaque) {
    QWidget window;
    QtWindowFacility facility(window);
    window.resize(40, 30);
    const QColor painted = window.grab().toImage().pixelColor(20, 15);
    EXPECT_EQ(painted.alpha(), 255);
    EXPECT_EQ(painted, window.palette().color(QPalette::Window));
}

TEST_F(QtWindowFacilityTest, ShowRestoresAMinimisedWindow) {
    blockOn(facility_.show());
    // Minimised through Qt and not the facility. isVisible() stays true for a minimised widget, so
    // the check of the window state is the one that proves the restore.
    window_.showMinimized();
    blockOn(facility_.show());
    EXPECT_FALSE(window_.windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(window_.isVisible());
}

TEST_F(QtWindowFacilityTest, SkipTaskbarWorksShownOrHidden) {
    // Off X11 it only remembers the wish; under X11 the X11 tests read the state back.
    blockOn(facility_.setSkipTaskbar(true));
    blockOn(facility_.show());
    blockOn(facility_.setSkipTaskbar(false));
    EXPECT_TRUE(window_.isVisible());
}

// Under a window manager (openbox in scripts/with-x-session.sh).
class X11WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        PICTAVO_REQUIRE_X11();
        // A failed assertion in SetUp keeps the test body from running, so no test goes on without
        // a working X connection.
        ASSERT_TRUE(x_.ok());
        blockOn(facility_.ensureInitialized());
        window_.setWindowTitle(QStringLiteral("X11WindowTest"));
        blockOn(facility_.setSize({480, 460}));
    }
    void TearDown() override {
        window_.hide();
        // Leaves the window manager a moment to deal with the hidden window before it is destroyed
        // and the next test brings its own.
        settle(50);
    }

    // Asked for anew at each use and not stored, since Qt may give the widget another native
    // window. winId() also creates the native window if there is none yet.
    xcb_window_t id() const { return static_cast<xcb_window_t>(window_.winId()); }

    // Mapped, managed (WM_STATE NormalState) and framed by the window manager.
    bool managedAndFramed() {
        // An empty WM_STATE is ruled out before its first value is read. The last condition waits
        // for Qt itself to learn of the frame: until then frameGeometry() equals geometry(), and
        // anything worked out from the frame would be wrong.
        const bool ok = waitUntil([this] {
            const auto state = x_.property(id(), "WM_STATE");
            return x_.isViewable(id()) && !state.empty() && state[0] == 1 &&
                   !x_.property(id(), "_NET_FRAME_EXTENTS").empty() &&
                   window_.frameGeometry() != window_.geometry();
        });
        // A timeout alone does not tell which condition failed, so all four are printed; -1 stands
        // for a missing WM_STATE.
        if (!ok) {
            const auto state = x_.property(id(), "WM_STATE");
            std::cout << "viewable " << x_.isViewable(id()) << " WM_STATE "
                      << (state.empty() ? -1 : int(state[0])) << " extents "
                      << x_.property(id(), "_NET_FRAME_EXTENTS").size() << " framed "
                      << (window_.frameGeometry() != window_.geometry()) << "\n";
        }
        return ok;
    }

    // The four values are left, right, top and bottom. A missing property gives false, so a window
    // not yet framed is not taken for one without borders.
    bool frameExtentsAreZero() {
        const auto extents = x_.property(id(), "_NET_FRAME_EXTENTS");
        return extents.size() == 4 && extents[0] == 0 && extents[1] == 0 && extents[2] == 0 &&
               extents[3] == 0;
    }

    QWidget window_;
    QtWindowFacility facility_{window_};
    test::XClient x_;
};

TEST_F(X11WindowTest, ShowMapsAndActivates) {
    blockOn(facility_.show());
    EXPECT_TRUE(waitUntil([this] { return x_.isViewable(id()); }));
    // Being mapped does not mean having the focus, so activation is waited for separately.
    EXPECT_TRUE(waitUntil([this] { return QApplication::activeWindow() == &window_; }));
    blockOn(facility_.hide());
    EXPECT_TRUE(waitUntil([this] { return !x_.isViewable(id()); }));
    EXPECT_FALSE(blockOn(facility_.isVisible()));
}

// A grab right after hiding would catch a frame the window manager has not taken off yet.
// Played here by a frame of our own, which this test's "window manager" is slow to unmap.
TEST_F(X11WindowTest, AHiddenWindowCountsAsShownWhileItsFrameIsStillOnScreen) {
    QWidget window;
    // Bypassing the window manager keeps it from framing this window, which would get in the way
    // of the reparenting below.
    window.setWindowFlags(Qt::Window | Qt::X11BypassWindowManagerHint | Qt::FramelessWindowHint);
    window.resize(120, 80);
    QtWindowFacility facility(window);
    blockOn(facility.show());
    const auto client = static_cast<xcb_window_t>(window.winId());
    ASSERT_TRUE(waitUntil([&] { return x_.isViewable(client); }));

    xcb_connection_t* c = x_.connection();
    const xcb_window_t frame = xcb_generate_id(c);
    // Set on the frame too, so that the window manager leaves it alone and the test decides when
    // it is unmapped.
    const std::uint32_t overrideRedirect = 1;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, frame, x_.root(), 10, 10, 140, 100, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT,
                      &overrideRedirect);
    // At offset 10,10 the 120 by 80 client leaves 10 pixels on each side of the 140 by 100 frame.
    // The client cannot be viewable again until the frame around it is mapped.
    xcb_reparent_window(c, client, frame, 10, 10);
    xcb_map_window(c, frame);
    // Destroying an X window destroys its children, so the client, which belongs to Qt, goes back
    // to the root first. The guard is declared after the widget and therefore runs before the
    // widget is destroyed. The flush is needed because xcb only queues requests.
    const auto release = qScopeGuard([&] {
        xcb_reparent_window(c, client, x_.root(), 0, 0);
        xcb_destroy_window(c, frame);
        xcb_flush(c);
    });
    ASSERT_TRUE(waitUntil([&] { return x_.isViewable(frame) && x_.isViewable(client); }));

    blockOn(facility.hide());
    ASSERT_TRUE(waitUntil([&] { return !x_.isViewable(client); }));
    // The client is unmapped but its parent frame is still mapped, so the answer has to stay true.
    EXPECT_TRUE(blockOn(facility.isVisible()));
    xcb_unmap_window(c, frame);
    // The server handles one connection's requests in order, so this reply proves that the
    // unmapping is done before isVisible() asks. The caller owns the reply and frees it.
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));  // a round trip
    EXPECT_FALSE(blockOn(facility.isVisible()));
}

TEST_F(X11WindowTest, SkipTaskbarBeforeAndAfterMapping) {
    // Before mapping no window manager looks after the window, so the wish has to be in place when
    // it is mapped. A mapped window has to ask the window manager instead, and both ways are
    // tested.
    blockOn(facility_.setSkipTaskbar(true));
    blockOn(facility_.show());
    ASSERT_TRUE(managedAndFramed());
    EXPECT_TRUE(waitUntil([this] {
        return x_.hasState(id(), "_NET_WM_STATE_SKIP_TASKBAR") &&
               x_.hasState(id(), "_NET_WM_STATE_SKIP_PAGER");
    }));

    // Shown: through the window manager.
    blockOn(facility_.setSkipTaskbar(false));
    EXPECT_TRUE(waitUntil([this] {
        return !x_.hasState(id(), "_NET_WM_STATE_SKIP_TASKBAR") &&
               !x_.hasState(id(), "_NET_WM_STATE_SKIP_PAGER");
    }));
    blockOn(facility_.setSkipTaskbar(true));
    EXPECT_TRUE(waitUntil([this] { return x_.hasState(id(), "_NET_WM_STATE_SKIP_TASKBAR"); }));

    // Hidden and shown again: the window manager dropped the state; it comes back.
    blockOn(facility_.hide());
    ASSERT_TRUE(waitUntil([this] { return !x_.isViewable(id()); }));
    // Time for the window manager to drop the old state. Without it the check after show() could
    // read the state from before the hiding.
    settle(100);
    blockOn(facility_.show());
    ASSERT_TRUE(waitUntil([this] { return x_.isViewable(id()); }));
    EXPECT_TRUE(waitUntil([this] { return x_.hasState(id(), "_NET_WM_STATE_SKIP_TASKBAR"); }));

    // Changed while hidden: taken when it is shown.
    blockOn(facility_.hide());
    ASSERT_TRUE(waitUntil([this] { return !x_.isViewable(id()); }));
    blockOn(facility_.setSkipTaskbar(false));
    blockOn(facility_.show());
    ASSERT_TRUE(waitUntil([this] { return x_.isViewable(id()); }));
    // An absence cannot be polled for: waitUntil would succeed at once, before a wrongly kept
    // state had time to appear. Hence a fixed wait and a single look.
    settle(300);
    EXPECT_FALSE(x_.hasState(id(), "_NET_WM_STATE_SKIP_TASKBAR"));
}

TEST_F(X11WindowTest, TitleBarStyleChangesTheFrameInPlace) {
    blockOn(facility_.show());
    // Without this wait a missing extents property would also satisfy the next check, and the
    // later change to zero would prove less.
    ASSERT_TRUE(managedAndFramed());
    EXPECT_FALSE(frameExtentsAreZero());

    blockOn(facility_.setTitleBarStyle(TitleBarStyle::hidden, false));
    EXPECT_TRUE(waitUntil([this] { return frameExtentsAreZero(); }));
    EXPECT_TRUE(window_.isVisible());
    EXPECT_TRUE(x_.isViewable(id()));

    blockOn(facility_.setTitleBarStyle(TitleBarStyle::normal, true));
    EXPECT_TRUE(waitUntil([this] {
        const auto extents = x_.property(id(), "_NET_FRAME_EXTENTS");
        return extents.size() == 4 && extents[2] > 0;  // a title bar on top
    }));
    EXPECT_TRUE(window_.isVisible());
    EXPECT_TRUE(x_.isViewable(id()));
}

TEST_F(X11WindowTest, AlwaysOnTopIsTheAboveState) {
    blockOn(facility_.show());
    ASSERT_TRUE(managedAndFramed());
    blockOn(facility_.setAlwaysOnTop(true));
    EXPECT_TRUE(waitUntil([this] { return x_.hasState(id(), "_NET_WM_STATE_ABOVE"); }));
    EXPECT_TRUE(window_.isVisible());
    blockOn(facility_.setAlwaysOnTop(false));
    // The state was seen set just above, so its absence here is a real change.
    EXPECT_TRUE(waitUntil([this] { return !x_.hasState(id(), "_NET_WM_STATE_ABOVE"); }));
    EXPECT_TRUE(x_.isViewable(id()));
}

TEST_F(X11WindowTest, CenterCentresTheFrameOnTheScreenUnderThePointer) {
    // Puts the pointer on the primary screen, whose available area the expected centre is taken
    // from.
    ASSERT_TRUE(test::xdotool({"mousemove", "300", "300"}));
    blockOn(facility_.show());
    ASSERT_TRUE(managedAndFramed());
    blockOn(facility_.center());
    const QPoint expected = QGuiApplication::primaryScreen()->availableGeometry().center();
    EXPECT_TRUE(waitUntil([&] {
        // The length adds the errors in x and y, so 2 leaves room for one pixel of rounding in
        // each.
        return (window_.frameGeometry().center() - expected).manhattanLength() <= 2;
    })) << "frame centre "
        << window_.frameGeometry().center().x() << "," << window_.frameGeometry().center().y();

    // A hidden window, resized: centred with the frame it had.
    blockOn(facility_.hide());
    blockOn(facility_.setSize({460, 250}));
    blockOn(facility_.center());
    blockOn(facility_.show());
    EXPECT_TRUE(waitUntil([&] {
        // Until the window is framed again both geometries are equal, and the check would measure
        // the client alone. With 20 pixels on top and 4 below, for example, the client's centre
        // lies 8 below the frame's, well beyond the tolerance.
        return window_.frameGeometry() != window_.geometry() &&
               (window_.frameGeometry().center() - expected).manhattanLength() <= 2;
    })) << "frame centre "
        << window_.frameGeometry().center().x() << "," << window_.frameGeometry().center().y();
}

TEST_F(X11WindowTest, CloseButtonWithPreventClose) {
    int closes = 0;
    facility_.setCloseHandler([&] { ++closes; });
    blockOn(facility_.setPreventClose(true));
    blockOn(facility_.show());
    ASSERT_TRUE(managedAndFramed());
    x_.requestClose(id());
    ASSERT_TRUE(waitUntil([&] { return closes == 1; }));
    // Time for a wrongly accepted close to take effect before the window is checked.
    settle(100);
    EXPECT_TRUE(window_.isVisible());
    EXPECT_TRUE(x_.isViewable(id()));

    blockOn(facility_.setPreventClose(false));
    x_.requestClose(id());
    EXPECT_TRUE(waitUntil([this] { return !window_.isVisible(); }));
    EXPECT_EQ(closes, 1);
}

TEST_F(X11WindowTest, ShowRestoresAMinimisedWindow) {
    blockOn(facility_.show());
    ASSERT_TRUE(managedAndFramed());
    // Openbox now and then lets an iconify request pass (seen after other windows came and
    // went): ask again until it takes.
    bool minimised = false;
    for (int attempt = 0; attempt < 6 && !minimised; ++attempt) {
        ASSERT_TRUE(test::xdotool({"windowminimize", QString::number(id())}));
        // Both sides must agree: the server has unmapped the window and Qt has heard that it is
        // minimised. If Qt had not yet noticed, show() might find nothing to restore.
        minimised =
            waitUntil([this] { return !x_.isViewable(id()) && window_.isMinimized(); }, 500);
    }
    ASSERT_TRUE(minimised);
    blockOn(facility_.show());
    EXPECT_TRUE(waitUntil([this] { return x_.isViewable(id()); }));
    EXPECT_TRUE(waitUntil([this] { return !window_.isMinimized(); }));
}

}  // namespace
}  // namespace pictavo
