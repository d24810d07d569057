/*
 * Checks X11AreaCapture against a running X server by painting known colours over a second
 * connection and comparing each grabbed pixel with a computed value. TestClient waits for the
 * server after each change, so a grab over the other connection sees it finished. The fixture
 * shows a window of four colours, and the pointer tests blend the cursor image XFixes reports over
 * one of them. Other tests cover refused areas, the whole screen and an unreachable display. The
 * last one starts its own Xvfb, because it has to stop the server during a capture.
 */
#include "recorder/engine/x11_area_capture.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/util/malloc_ptr.h"

// POSIX leaves it to the program to declare this; it is handed to posix_spawnp below.
extern char** environ;

namespace pictavo::recorder {
namespace {

// The test's own client of the session's X server: it puts known pixels on the screen and moves
// the pointer, independently of the connection under test.
class TestClient {
public:
    // Returns null when DISPLAY is unset or its server does not answer, which the tests turn into
    // a skip.
    static std::unique_ptr<TestClient> connect() {
        if (!std::getenv("DISPLAY")) {
            return nullptr;
        }
        xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
        // xcb_connect returns an object even when it fails. The error has to be asked for, and the
        // object still has to be disconnected.
        if (xcb_connection_has_error(connection)) {
            xcb_disconnect(connection);
            return nullptr;
        }
        // make_unique could not reach the private constructor.
        return std::unique_ptr<TestClient>(new TestClient(connection));
    }
    ~TestClient() { xcb_disconnect(connection_); }

    int screenWidth() const { return screen_->width_in_pixels; }
    int screenHeight() const { return screen_->height_in_pixels; }

    // An override-redirect window: above everything at once, no frame, no window manager.
    xcb_window_t showWindow(int x, int y, int width, int height) {
        const xcb_window_t window = xcb_generate_id(connection_);
        // X reads the values in the order of their mask bits, lowest first, so the background must
        // come before override-redirect.
        const std::array<uint32_t, 2> values{0, 1};  // black background, override-redirect
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen_->root,
                          static_cast<int16_t>(x), static_cast<int16_t>(y),
                          static_cast<uint16_t>(width), static_cast<uint16_t>(height), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values.data());
        xcb_map_window(connection_, window);
        sync();
        return window;
    }

    // The position is relative to the window. The colour goes to the server as a raw pixel value,
    // so it shows as 0xRRGGBB only on a visual with that layout.
    void fill(xcb_window_t window, int x, int y, int width, int height, uint32_t rgb) {
        const xcb_gcontext_t gc = xcb_generate_id(connection_);
        xcb_create_gc(connection_, gc, window, XCB_GC_FOREGROUND, &rgb);
        const xcb_rectangle_t rectangle{static_cast<int16_t>(x), static_cast<int16_t>(y),
                                        static_cast<uint16_t>(width),
                                        static_cast<uint16_t>(height)};
        xcb_poly_fill_rectangle(connection_, window, gc, 1, &rectangle);
        // The server carries out one connection's requests in order, so the rectangle is drawn
        // before its context goes.
        xcb_free_gc(connection_, gc);
        sync();
    }

    void destroy(xcb_window_t window) {
        xcb_destroy_window(connection_, window);
        sync();
    }

    // With no source window and the root as target, the coordinates are absolute positions on the
    // screen.
    void movePointer(int x, int y) {
        xcb_warp_pointer(connection_, XCB_NONE, screen_->root, 0, 0, 0, 0, static_cast<int16_t>(x),
                         static_cast<int16_t>(y));
        sync();
    }

    // The pointer's image as XFixes has it now, to compare a grab with.
    MallocPtr<xcb_xfixes_get_cursor_image_reply_t> cursor() {
        // XFixes expects each client to negotiate a version before it makes other requests, so
        // this comes before the image is asked for.
        const MallocPtr<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(
            connection_, xcb_xfixes_query_version(connection_, 4, 0), nullptr));
        if (!version) {
            return nullptr;
        }
        return MallocPtr<xcb_xfixes_get_cursor_image_reply_t>(xcb_xfixes_get_cursor_image_reply(
            connection_, xcb_xfixes_get_cursor_image(connection_), nullptr));
    }

private:
    explicit TestClient(xcb_connection_t* connection)
        : connection_(connection),
          screen_(xcb_setup_roots_iterator(xcb_get_setup(connection)).data) {}

    // A round trip: everything sent before has been carried out.
    void sync() {
        // The reply's content does not matter. Requests on one connection are handled in order, so
        // its arrival shows that the earlier ones are done.
        const MallocPtr<xcb_get_input_focus_reply_t> reply(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

    xcb_connection_t* connection_;
    // Points into the connection's setup data, so it is valid until the disconnect. It is the
    // first screen listed there, whichever screen DISPLAY names.
    const xcb_screen_t* screen_;
};

// A macro because GTEST_SKIP returns from the function it stands in. In SetUp, the skip also keeps
// the test body from running.
#define REQUIRE_TEST_CLIENT(client)                                   \
    do {                                                              \
        if (!(client)) {                                              \
            GTEST_SKIP() << "needs a reachable X server in DISPLAY "  \
                            "(scripts/with-x-session.sh starts one)"; \
        }                                                             \
    } while (false)

// The source-over of a premultiplied pointer pixel onto an opaque one, exact to pixman's
// rounding (a division by 255, rounded).
uint32_t over(uint32_t source, uint32_t target) {
    // What the pointer leaves of the target: 0 under an opaque pixel, 255 under a transparent one.
    const uint32_t inverse = 255 - (source >> 24);
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        // Adding 0x80 and folding the high byte back in divides by 255 with rounding. For a
        // channel of 192 and an inverse of 127, t is 24384 + 128 = 24512, and (95 + 24512) >> 8
        // gives 96, as 95.6 rounds. An opaque target stays opaque, since its alpha becomes the
        // inverse plus the source's alpha.
        const uint32_t t = (target >> shift & 0xFF) * inverse + 0x80;
        result |= ((source >> shift & 0xFF) + (((t >> 8) + t) >> 8)) << shift;
    }
    return result;
}

// A window whose four quarters have their own colours, its centre at (cx, cy) of the screen.
constexpr int kWindowX = 600;
constexpr int kWindowY = 400;
// Half the window's side: it covers x 600 to 799 and y 400 to 599, and its colours meet at x 700
// and y 500.
constexpr int kHalf = 100;
// Top left, top right, bottom left, bottom right. The fills in SetUp and quarterColour both rely
// on this order.
constexpr std::array<uint32_t, 4> kQuarters{0xC01020, 0x20B040, 0x3050D0, 0xF0E0A0};

// Takes screen coordinates inside the window. The point (700, 499) is right of the seam and above
// the other, so it gives index 1, 0x20B040.
uint32_t quarterColour(int screenX, int screenY) {
    const int right = screenX >= kWindowX + kHalf ? 1 : 0;
    const int bottom = screenY >= kWindowY + kHalf ? 1 : 0;
    return kQuarters[bottom * 2 + right];
}

class X11AreaCaptureOnScreen : public testing::Test {
protected:
    void SetUp() override {
        client_ = TestClient::connect();
        REQUIRE_TEST_CLIENT(client_);
        window_ = client_->showWindow(kWindowX, kWindowY, 2 * kHalf, 2 * kHalf);
        for (int i = 0; i < 4; ++i) {
            // The remainder picks the column and the quotient the row: i = 2 fills from (0, 100),
            // the bottom left.
            client_->fill(window_, (i % 2) * kHalf, (i / 2) * kHalf, kHalf, kHalf, kQuarters[i]);
        }
        // Far from every area below.
        client_->movePointer(5, client_->screenHeight() - 5);
    }
    void TearDown() override {
        // TearDown runs after a skipped SetUp too, and then there is no client.
        if (client_) {
            client_->destroy(window_);
        }
    }

    std::unique_ptr<TestClient> client_;
    xcb_window_t window_ = 0;
};

TEST_F(X11AreaCaptureOnScreen, GrabsTheExactPixelsOfTheArea) {
    // Odd offsets across the point where the four quarters meet: a pixel taken from one row or
    // column too far shows at the seams.
    const CaptureArea area{kWindowX + 37, kWindowY + 51, 101, 77};
    X11AreaCapture capture("", area, false);
    FrameImage frame;

    capture.grab(frame);

    ASSERT_EQ(frame.width, area.width);
    ASSERT_EQ(frame.height, area.height);
    ASSERT_EQ(frame.pixels.size(), static_cast<size_t>(area.width * area.height));
    // The area starts at (637, 451), so the colours change at column 63 and row 49 of the frame.
    // ASSERT stops at the first wrong pixel, where EXPECT could report up to 7777 of them.
    for (int y = 0; y < area.height; ++y) {
        for (int x = 0; x < area.width; ++x) {
            ASSERT_EQ(frame.row(y)[x], 0xFF000000u | quarterColour(area.x + x, area.y + y))
                << "at " << x << "," << y;
        }
    }
}

TEST_F(X11AreaCaptureOnScreen, ReusesTheFrameAndSeesChanges) {
    const CaptureArea area{kWindowX + 10, kWindowY + 10, 40, 30};
    X11AreaCapture capture("", area, false);
    FrameImage frame;
    capture.grab(frame);
    ASSERT_EQ(frame.row(0)[0], 0xFF000000u | kQuarters[0]);
    // Kept to show below that the second grab fills the same memory instead of allocating anew.
    const uint32_t* const buffer = frame.pixels.data();

    // Repaints the whole first quarter, which contains the area, so a single colour is expected
    // afterwards.
    client_->fill(window_, 0, 0, kHalf, kHalf, 0x00FF7F);
    capture.grab(frame);

    EXPECT_EQ(frame.pixels.data(), buffer);
    EXPECT_EQ(frame.pixels, std::vector<uint32_t>(40 * 30, 0xFF00FF7F));
}

struct PointerCase {
    std::string name;
    int x, y;  // where the pointer goes, relative to the area
};

// Found by googletest through the argument's namespace, so a failure prints the case's name and
// not the bytes of the struct.
void PrintTo(const PointerCase& c, std::ostream* out) {
    *out << c.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second testing::Test
// beside the fixture's.
class X11AreaCapturePointer : public X11AreaCaptureOnScreen,
                              public testing::WithParamInterface<PointerCase> {};

// The area lies in one quarter, so without the pointer it is a single colour.
constexpr CaptureArea kPlainArea{kWindowX + 20, kWindowY + 20, 60, 50};

TEST_P(X11AreaCapturePointer, IsDrawnAtItsHotspotAndClippedToTheArea) {
    // The pointer moves before its image is read and has to stay put until the grab, or the
    // expected pixels would belong to another place or shape.
    client_->movePointer(kPlainArea.x + GetParam().x, kPlainArea.y + GetParam().y);
    const auto cursor = client_->cursor();
    ASSERT_TRUE(cursor);
    ASSERT_GT(cursor->width, 0);
    const uint32_t background = 0xFF000000u | kQuarters[0];
    X11AreaCapture capture("", kPlainArea, true);
    FrameImage frame;

    capture.grab(frame);

    const uint32_t* image = xcb_xfixes_get_cursor_image_cursor_image(cursor.get());
    // XFixes reports where the hotspot is, so the image begins xhot further left. In the case
    // Inside the pointer is at x 640; a hotspot of 4 gives 640 - 4 - 620 = 16. At the top left
    // corner it gives -4, so four columns of the image are cut off.
    const int left = cursor->x - cursor->xhot - kPlainArea.x;
    const int top = cursor->y - cursor->yhot - kPlainArea.y;
    int changed = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const int cx = x - left;
            const int cy = y - top;
            const bool onCursor = cx >= 0 && cy >= 0 && cx < cursor->width && cy < cursor->height;
            // The cursor image is stored row after row, cursor->width pixels each, already
            // multiplied by alpha as over() needs.
            const uint32_t expected =
                onCursor ? over(image[cy * cursor->width + cx], background) : background;
            ASSERT_EQ(frame.row(y)[x], expected) << "at " << x << "," << y;
            changed += frame.row(y)[x] != background;
        }
    }
    // Without this, a fully transparent pointer, or one drawn outside the area, would let the test
    // pass without showing anything.
    EXPECT_GT(changed, 0);
}

TEST_P(X11AreaCapturePointer, IsAbsentWhenNotAskedFor) {
    client_->movePointer(kPlainArea.x + GetParam().x, kPlainArea.y + GetParam().y);
    X11AreaCapture capture("", kPlainArea, false);
    FrameImage frame;

    capture.grab(frame);

    EXPECT_EQ(frame.pixels, std::vector<uint32_t>(frame.pixels.size(), 0xFF000000u | kQuarters[0]));
}

// The area is 60 by 50, so (59, 49) is its last pixel, and what the image has to the right of and
// below the hotspot there falls outside.
INSTANTIATE_TEST_SUITE_P(X11AreaCapture, X11AreaCapturePointer,
                         testing::Values(PointerCase{"Inside", 20, 15},
                                         PointerCase{"AtTheTopLeftCorner", 0, 0},
                                         PointerCase{"AtTheBottomRightCorner", 59, 49},
                                         PointerCase{"AtTheRightEdge", 58, 10}),
                         [](const auto& info) { return info.param.name; });

struct OutsideCase {
    std::string name;
    // A function because the screen's size is known only once a client is connected. Lambdas
    // without captures convert to this pointer.
    CaptureArea (*area)(int screenWidth, int screenHeight);
};

void PrintTo(const OutsideCase& c, std::ostream* out) {
    *out << c.name;
}

class X11AreaCaptureOutside : public testing::TestWithParam<OutsideCase> {};

TEST_P(X11AreaCaptureOutside, IsRefused) {
    const auto client = TestClient::connect();
    REQUIRE_TEST_CLIENT(client);
    const CaptureArea area = GetParam().area(client->screenWidth(), client->screenHeight());
    // The refusal has to come from the constructor, before any grab.
    EXPECT_THROW(X11AreaCapture("", area, true), RecordingError);
}

INSTANTIATE_TEST_SUITE_P(X11AreaCapture, X11AreaCaptureOutside,
                         testing::Values(OutsideCase{"LeftOfTheScreen",
                                                     [](int, int) {
                                                         return CaptureArea{-1, 0, 100, 100};
                                                     }},
                                         OutsideCase{"AboveTheScreen",
                                                     [](int, int) {
                                                         return CaptureArea{0, -5, 100, 100};
                                                     }},
                                         OutsideCase{"WiderThanTheScreen",
                                                     [](int w, int) {
                                                         return CaptureArea{0, 0, w + 1, 100};
                                                     }},
                                         OutsideCase{"TallerThanTheScreen",
                                                     [](int, int h) {
                                                         return CaptureArea{0, 0, 100, h + 1};
                                                     }},
                                         OutsideCase{"PastTheRightEdge",
                                                     [](int w, int) {
                                                         // Too wide by a single column: on a screen 1920 wide
                                                         // it runs from 1910 to 1921. This catches a limit
                                                         // that is off by one.
                                                         return CaptureArea{w - 10, 0, 11, 10};
                                                     }},
                                         OutsideCase{"PastTheBottomEdge",
                                                     [](int, int h) {
                                                         return CaptureArea{0, h - 10, 10, 11};
                                                     }},
                                         OutsideCase{"BeyondTheScreen",
                                                     [](int w, int h) {
                                                         return CaptureArea{w + 50, h + 50, 10, 10};
                                                     }},
                                         OutsideCase{"Empty",
                                                     [](int, int) {
                                                         // The corner lies on the screen, so the zero width
                                                         // alone has to cause the refusal.
                                                         return CaptureArea{10, 10, 0, 10};
                                                     }}),
                         [](const auto& info) { return info.param.name; });

// The right or bottom end beyond what an int holds must not wrap round to a point on the screen.
TEST(X11AreaCapture, RefusesAnAreaEndingBeyondTheIntRange) {
    const auto client = TestClient::connect();
    REQUIRE_TEST_CLIENT(client);
    // 2147483600 + 1000 is 2147484600, above the largest int of 2147483647. Wrapped to 32 bits it
    // would be -2147482696, which a plain comparison with the screen's width would let through.
    EXPECT_THROW(X11AreaCapture("", CaptureArea{2147483600, 0, 1000, 10}, true), RecordingError);
    EXPECT_THROW(X11AreaCapture("", CaptureArea{0, 2147483600, 10, 1000}, true), RecordingError);
}

TEST(X11AreaCapture, TakesTheWholeScreen) {
    const auto client = TestClient::connect();
    REQUIRE_TEST_CLIENT(client);
    // The largest area that fits, so its right and bottom ends equal the screen's size and must
    // still be accepted.
    const CaptureArea area{0, 0, client->screenWidth(), client->screenHeight()};
    X11AreaCapture capture("", area, true);
    FrameImage frame;

    capture.grab(frame);

    EXPECT_EQ(frame.width, client->screenWidth());
    EXPECT_EQ(frame.height, client->screenHeight());
    // What the screen shows is unknown here, so only the opaque top byte can be checked.
    for (const uint32_t pixel : frame.pixels) {
        ASSERT_EQ(pixel >> 24, 0xFFu);
    }
}

TEST(X11AreaCapture, NamesADisplayItCannotReach) {
    try {
        X11AreaCapture capture(":4711", CaptureArea{0, 0, 10, 10}, false);
        FAIL() << "no exception";
    } catch (const RecordingError& error) {
        EXPECT_NE(std::string(error.what()).find(":4711"), std::string::npos) << error.what();
    }
}

// An X server of the test's own that it can stop while a capture holds a connection to it.
class PrivateXServer {
public:
    PrivateXServer() {
        // Xvfb picks a free display number itself and writes it to the descriptor given with
        // -displayfd once it is ready. The pipe is made without close-on-exec, so the child
        // inherits the write end.
        std::array<int, 2> pipe{-1, -1};
        if (::pipe(pipe.data()) != 0) {
            return;
        }
        const std::string fd = std::to_string(pipe[1]);
        std::vector<std::string> arguments{"Xvfb", "-displayfd", fd,          "-screen",
                                           "0",    "320x240x24", "-nolisten", "tcp"};
        std::vector<char*> argv;
        // argv points into these strings, so they must stay unchanged until the spawn has
        // returned.
        for (std::string& argument : arguments) {
            argv.push_back(argument.data());
        }
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        const bool spawned =
            posix_spawnp(&pid_, "Xvfb", &actions, nullptr, argv.data(), environ) == 0;
        posix_spawn_file_actions_destroy(&actions);
        // Closed here so that the child holds the write end. If Xvfb exits early, the read then
        // meets the end of the pipe instead of waiting for the timeout.
        close(pipe[1]);
        if (spawned) {
            display_ = readDisplay(pipe[0]);
        } else {
            // After a failed spawn the value of pid_ is unspecified, and stop() must not signal
            // it.
            pid_ = -1;
        }
        close(pipe[0]);
    }
    ~PrivateXServer() { stop(); }

    // ":N" once the server listens; empty when it could not be started.
    const std::string& display() const { return display_; }

    void stop() {
        // The check matters, since kill with -1 would signal every process this one may signal.
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            // Waits until the server has really ended, so that a grab after stop() cannot still
            // reach it, and leaves no zombie.
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

private:
    static std::string readDisplay(int fd) {
        std::string number;
        pollfd wait{fd, POLLIN, 0};
        char c = 0;
        // Reads up to the newline, so "99" and a newline give ":99". Each byte may take ten
        // seconds. A closed pipe makes poll return and read give 0, which ends the loop as well.
        while (poll(&wait, 1, 10000) > 0 && read(fd, &c, 1) == 1 && c != '\n') {
            number += c;
        }
        return number.empty() ? "" : ":" + number;
    }

    pid_t pid_ = -1;
    std::string display_;
};

TEST(X11AreaCapture, ReportsAServerThatWentAway) {
    PrivateXServer server;
    if (server.display().empty()) {
        GTEST_SKIP() << "Xvfb could not be started";
    }
    // Declared after the server, so the capture is destroyed first.
    X11AreaCapture capture(server.display(), CaptureArea{10, 10, 100, 50}, true);
    FrameImage frame;
    // A first grab that works shows that the exception below comes from the lost server and not
    // from the area or the connection.
    capture.grab(frame);
    ASSERT_EQ(frame.width, 100);

    server.stop();

    EXPECT_THROW(capture.grab(frame), RecordingError);
}

}  // namespace
}  // namespace pictavo::recorder
