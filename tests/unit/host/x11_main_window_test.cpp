#include "host/main_window.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>
#include <QProcess>
#include <QScreen>

#include "core/util/malloc_ptr.h"
#include "x11_test_support.h"

namespace pictavo {
namespace {

// The window's depth as the X server has it: 32 with an alpha channel, the root's without.
int depthOf(test::XClient& client, const QWidget& window) {
    const auto id = static_cast<xcb_window_t>(window.winId());
    const MallocPtr<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(
        client.connection(), xcb_get_geometry(client.connection(), id), nullptr));
    return geometry ? geometry->depth : -1;
}

int rootDepth(test::XClient& client) {
    return xcb_setup_roots_iterator(xcb_get_setup(client.connection())).data->root_depth;
}

void setBackground(QWidget& window, const QColor& color) {
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, color);
    window.setPalette(palette);
}

class X11MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        PICTAVO_REQUIRE_X11();
        ASSERT_TRUE(client.ok());
        if (rootDepth(client) == 32) {
            GTEST_SKIP() << "the desktop itself has an alpha channel";
        }
        // As the window facility leaves it: an alpha channel for its rounded look.
        window.setAttribute(Qt::WA_TranslucentBackground);
        window.setGeometry(100, 120, 480, 460);
    }

    bool shownWithDepth(int depth) {
        return test::waitUntil([&] {
            return window.isVisible() &&
                   client.isViewable(static_cast<xcb_window_t>(window.winId())) &&
                   depthOf(client, window) == depth;
        });
    }

    test::XClient client;
    MainWindow window;
};

TEST_F(X11MainWindowTest, TheOverlayOverAFrozenPictureHasNoAlphaChannel) {
    window.show();
    ASSERT_TRUE(shownWithDepth(32));

    window.setOverlayMode(true);
    EXPECT_TRUE(shownWithDepth(rootDepth(client)));
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);

    // A see-through background (a recording's controls over the live desktop) needs one.
    setBackground(window, QColor(0, 0, 0, 0));
    EXPECT_TRUE(shownWithDepth(32));
    setBackground(window, QColor(4, 20, 26));
    EXPECT_TRUE(shownWithDepth(rootDepth(client)));

    window.setOverlayMode(false);
    EXPECT_TRUE(shownWithDepth(32));
    EXPECT_TRUE(window.testAttribute(Qt::WA_TranslucentBackground));
}

TEST_F(X11MainWindowTest, AHiddenWindowTakesTheOverlaysFormatForItsNextShow) {
    window.show();
    ASSERT_TRUE(shownWithDepth(32));
    window.hide();
    window.setOverlayMode(true);
    EXPECT_FALSE(window.isVisible());
    window.show();
    EXPECT_TRUE(shownWithDepth(rootDepth(client)));
    window.hide();
    window.setOverlayMode(false);
    EXPECT_FALSE(window.isVisible());
    window.show();
    EXPECT_TRUE(shownWithDepth(32));
}

// Before overlay mode ever came on, a palette change leaves the window as it is.
TEST_F(X11MainWindowTest, ThemeChangesOutsideOverlayModeKeepTheAlphaChannel) {
    window.show();
    ASSERT_TRUE(shownWithDepth(32));
    setBackground(window, QColor(240, 240, 240));
    EXPECT_TRUE(window.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_TRUE(shownWithDepth(32));
}

TEST_F(X11MainWindowTest, AHiddenWindowGivesBackItsNativeWindow) {
    window.setOverlayMode(true);
    window.show();
    ASSERT_TRUE(shownWithDepth(rootDepth(client)));
    window.releaseHiddenWindow();  // shown: kept
    EXPECT_NE(window.windowHandle(), nullptr);
    EXPECT_TRUE(window.isVisible());

    window.hide();
    window.releaseHiddenWindow();
    EXPECT_EQ(window.windowHandle(), nullptr);
    // The next show makes a new one, in the overlay's format and place.
    window.show();
    EXPECT_TRUE(shownWithDepth(rootDepth(client)));
    EXPECT_EQ(window.geometry(), QGuiApplication::primaryScreen()->virtualGeometry());
}

// Switches the X screen's one output to 1280 x 720 for one test, and back (Xvfb takes new modes
// through RandR).
class SmallerScreen {
public:
    SmallerScreen()
        : output_(QGuiApplication::primaryScreen()->name()),
          original_(QGuiApplication::primaryScreen()->size()) {
        run({"--newmode", "1280x720", "74.48", "1280", "1336", "1472", "1664", "720", "721", "724",
             "746"});
        run({"--addmode", output_, "1280x720"});
        ok_ = setMode(kSize);
    }
    ~SmallerScreen() { setMode(original_); }
    SmallerScreen(const SmallerScreen&) = delete;
    SmallerScreen& operator=(const SmallerScreen&) = delete;

    static constexpr QSize kSize{1280, 720};
    bool ok() const { return ok_; }

private:
    static bool run(const QStringList& arguments) {
        return QProcess::execute(QStringLiteral("xrandr"), arguments) == 0;
    }
    bool setMode(QSize size) const {
        const QString name = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        return run({"--output", output_, "--mode", name, "--fb", name});
    }

    QString output_;
    QSize original_;
    bool ok_ = false;
};

TEST_F(X11MainWindowTest, TheWaitingOverlayFollowsTheDesktopsSize) {
    PICTAVO_REQUIRE_TOOL("xrandr");
    window.setOverlayMode(true);
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    ASSERT_EQ(window.geometry(), desktop);
    if (desktop.width() <= SmallerScreen::kSize.width() || QGuiApplication::screens().size() > 1) {
        GTEST_SKIP() << "needs one screen larger than 1280 x 720";
    }
    {
        const SmallerScreen smaller;
        if (!smaller.ok()) {
            GTEST_SKIP() << "this X server cannot change its size";
        }
        EXPECT_TRUE(test::waitUntil([&] {
            return window.geometry() == QRect(QPoint(0, 0), SmallerScreen::kSize);
        })) << window.geometry().width()
            << "x" << window.geometry().height();
        EXPECT_FALSE(window.isVisible());
    }
    EXPECT_TRUE(test::waitUntil([&] { return window.geometry() == desktop; }));

    // Out of overlay mode the window keeps its own size.
    window.setOverlayMode(false);
    EXPECT_EQ(window.geometry(), QRect(100, 120, 480, 460));
}

}  // namespace
}  // namespace pictavo
