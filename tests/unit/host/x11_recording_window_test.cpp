#include "host/linux/x11_recording_window.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QWidget>

#include <cstdlib>
#include <memory>
#include <vector>

#include <xcb/shape.h>

#include "core/util/malloc_ptr.h"
#include "x11_test_support.h"

namespace pictavo {
namespace {

using recorder::CaptureArea;
using recorder::LogicalRect;

struct Rect {
    int x, y, width, height;
    friend bool operator==(const Rect&, const Rect&) = default;
};

std::ostream& operator<<(std::ostream& out, const Rect& r) {
    return out << "{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "}";
}

// A shape of the window as another client reads it from the server.
std::vector<Rect> shape(test::XClient& client, xcb_window_t window, xcb_shape_kind_t kind) {
    const auto cookie = xcb_shape_get_rectangles(client.connection(), window, kind);
    const MallocPtr<xcb_shape_get_rectangles_reply_t> reply(
        xcb_shape_get_rectangles_reply(client.connection(), cookie, nullptr));
    std::vector<Rect> rects;
    if (!reply) {
        ADD_FAILURE() << "the server did not answer the shape query";
        return rects;
    }
    const xcb_rectangle_t* items = xcb_shape_get_rectangles_rectangles(reply.get());
    const int count = xcb_shape_get_rectangles_rectangles_length(reply.get());
    for (int i = 0; i < count; ++i) {
        rects.push_back({items[i].x, items[i].y, items[i].width, items[i].height});
    }
    return rects;
}

std::vector<Rect> inputShape(test::XClient& client, xcb_window_t window) {
    return shape(client, window, XCB_SHAPE_SK_INPUT);
}

bool overrideRedirect(test::XClient& client, xcb_window_t window) {
    const MallocPtr<xcb_get_window_attributes_reply_t> reply(xcb_get_window_attributes_reply(
        client.connection(), xcb_get_window_attributes(client.connection(), window), nullptr));
    return reply && reply->override_redirect;
}

class X11RecordingWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        PICTAVO_REQUIRE_X11();
        ASSERT_TRUE(client.ok());
        // Override-redirect, as the recording window is: no frame between it and the pointer.
        window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint);
        window.setGeometry(120, 80, 400, 300);
        window.show();
        id = static_cast<xcb_window_t>(window.winId());
        ASSERT_TRUE(test::waitUntil([&] { return client.isViewable(id); }));
    }

    test::XClient client;
    // Gives the tests what Qt does when it makes a new X window for the widget.
    struct Window : QWidget {
        void destroyNativeWindow() { destroy(true, true); }
    };
    Window window;
    xcb_window_t id = XCB_NONE;
    X11RecordingWindow recording{window};
};

TEST_F(X11RecordingWindowTest, OnlyTheListedRectanglesTakeThePointer) {
    recording.setInputRegion(true, false, {{10, 20, 30, 40}, {200, 150.5, 50, 25}});
    EXPECT_EQ(inputShape(client, id), (std::vector<Rect>{{10, 20, 30, 40}, {200, 151, 50, 25}}));

    recording.setInputRegion(true, false, {});
    EXPECT_EQ(inputShape(client, id), std::vector<Rect>{});
}

TEST_F(X11RecordingWindowTest, CaptureAllAndDisabledTakeThePointerOverTheWholeWindow) {
    const std::vector<Rect> whole = {{0, 0, 400, 300}};
    recording.setInputRegion(true, false, {{10, 20, 30, 40}});
    recording.setInputRegion(true, true, {{10, 20, 30, 40}});
    EXPECT_EQ(inputShape(client, id), whole);

    recording.setInputRegion(true, false, {{10, 20, 30, 40}});
    recording.setInputRegion(false, false, {});
    EXPECT_EQ(inputShape(client, id), whole);

    // The default shape follows the window.
    window.resize(500, 200);
    ASSERT_TRUE(test::waitUntil([&] {
        return inputShape(client, id) == std::vector<Rect>{{0, 0, 500, 200}};
    }));
}

TEST_F(X11RecordingWindowTest, ThePointerPassesThroughToTheWindowBeneath) {
    recording.setInputRegion(true, false, {{0, 0, 50, 50}});
    // The server's answer to "which child of the root is under this point" skips windows
    // whose input shape does not hold the point.
    const auto under = [&](int x, int y) {
        const auto cookie =
            xcb_translate_coordinates(client.connection(), client.root(), client.root(),
                                      static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
        const MallocPtr<xcb_translate_coordinates_reply_t> reply(
            xcb_translate_coordinates_reply(client.connection(), cookie, nullptr));
        return reply ? reply->child : xcb_window_t{XCB_NONE};
    };
    EXPECT_EQ(under(120 + 10, 80 + 10), id);
    EXPECT_NE(under(120 + 200, 80 + 200), id);
    recording.setInputRegion(false, false, {});
    EXPECT_EQ(under(120 + 200, 80 + 200), id);
}

TEST_F(X11RecordingWindowTest, KnowsWhereItIsAndWhatItCovers) {
    EXPECT_EQ(recording.placement(), (recorder::WindowPlacement{120, 80, 1}));
    const std::vector<std::pair<CaptureArea, bool>> cases = {
        {{120, 80, 400, 300}, true}, {{200, 100, 50, 50}, true},  {{119, 80, 10, 10}, false},
        {{500, 300, 21, 10}, false}, {{0, 0, 1920, 1080}, false},
    };
    for (const auto& [area, covered] : cases) {
        EXPECT_EQ(recording.showsOver(area), covered) << area.x << "," << area.y;
    }
    window.hide();
    EXPECT_FALSE(recording.showsOver({200, 100, 50, 50}));
}

TEST_F(X11RecordingWindowTest, TheShapeSurvivesANewNativeWindow) {
    recording.setInputRegion(true, false, {{5, 6, 7, 8}});
    // Qt makes a new X window for some changes of the window flags; this does it directly.
    window.hide();
    window.destroyNativeWindow();
    window.show();
    const auto newId = static_cast<xcb_window_t>(window.winId());
    ASSERT_TRUE(test::waitUntil([&] { return client.isViewable(newId); }));
    ASSERT_NE(newId, id);
    EXPECT_EQ(inputShape(client, newId), (std::vector<Rect>{{5, 6, 7, 8}}));
}

// A see-through window that draws one box, as the recording window draws its controls.
struct BoxWindow : QWidget {
    BoxWindow() {
        setAttribute(Qt::WA_TranslucentBackground);
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        setGeometry(100, 100, 300, 200);
    }
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(box, Qt::red); }
    QRect box{20, 30, 60, 40};
};

// Without a compositor (the test session has none) a translucent window would be black where it
// is transparent: it must exist only where it draws, follow what it draws, and still take the
// pointer over the whole window when asked to.
TEST(X11RecordingWindowWithoutCompositorTest, ExistsOnlyWhereItDrawsAndGrabsThePointerToDraw) {
    PICTAVO_REQUIRE_X11();
    test::XClient client;
    ASSERT_TRUE(client.ok());
    BoxWindow window;
    window.show();
    ASSERT_TRUE(test::waitUntil([&] { return client.isViewable(window.winId()); }));
    EXPECT_FALSE(overrideRedirect(client, window.winId()));
    {
        X11RecordingWindow recording(window);
        recording.setInputRegion(true, false, {{20, 30, 60, 40}});
        ASSERT_TRUE(recording.shapedToContent());
        const auto id = static_cast<xcb_window_t>(window.winId());
        ASSERT_TRUE(test::waitUntil([&] { return client.isViewable(id); }));
        // Unmanaged while it records, so no frame swallows the pointer.
        EXPECT_TRUE(overrideRedirect(client, id));
        ASSERT_TRUE(test::waitUntil([&] {
            return shape(client, id, XCB_SHAPE_SK_BOUNDING) == std::vector<Rect>{{20, 30, 60, 40}};
        })) << "the window is not shaped to its box";

        window.box = QRect(50, 50, 10, 10);
        window.update();
        EXPECT_TRUE(test::waitUntil([&] {
            return shape(client, id, XCB_SHAPE_SK_BOUNDING) == std::vector<Rect>{{50, 50, 10, 10}};
        })) << "the shape did not follow a repaint";

        EXPECT_FALSE(recording.pointerGrabbed());
        recording.setInputRegion(true, true, {});
        EXPECT_TRUE(recording.pointerGrabbed());
        // The grab is ours: another client cannot take the pointer now.
        const MallocPtr<xcb_grab_pointer_reply_t> other(xcb_grab_pointer_reply(
            client.connection(),
            xcb_grab_pointer(client.connection(), 0, client.root(), 0, XCB_GRAB_MODE_ASYNC,
                             XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE, XCB_CURRENT_TIME),
            nullptr));
        ASSERT_TRUE(other);
        EXPECT_EQ(other->status, XCB_GRAB_STATUS_ALREADY_GRABBED);
        recording.setInputRegion(true, false, {});
        EXPECT_FALSE(recording.pointerGrabbed());

        recording.setInputRegion(false, false, {});
        const auto after = static_cast<xcb_window_t>(window.winId());
        ASSERT_TRUE(test::waitUntil([&] { return client.isViewable(after); }));
        EXPECT_FALSE(overrideRedirect(client, after));
        EXPECT_EQ(shape(client, after, XCB_SHAPE_SK_BOUNDING),
                  (std::vector<Rect>{{0, 0, 300, 200}}));
    }
}

}  // namespace
}  // namespace pictavo
