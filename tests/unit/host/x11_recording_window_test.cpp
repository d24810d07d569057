#include "host/linux/x11_recording_window.h"

#include <gtest/gtest.h>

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

// The input shape of the window as another client reads it from the server.
std::vector<Rect> inputShape(test::XClient& client, xcb_window_t window) {
    const auto cookie = xcb_shape_get_rectangles(client.connection(), window, XCB_SHAPE_SK_INPUT);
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

}  // namespace
}  // namespace pictavo
