#include "host/linux/x11_desktop_span.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QWidget>

#include <algorithm>
#include <vector>

#include "core/util/malloc_ptr.h"
#include "tests/unit/host/x11_test_support.h"

namespace pictavo {
namespace {

using Edges = X11DesktopSpan::Edges;

TEST(DesktopSpanEdgesTest, NameTheMonitorsAtTheDesktopsOuterEdges) {
    struct Case {
        std::vector<QRect> monitors;
        std::optional<Edges> edges;
    };
    const Case cases[] = {
        {{}, std::nullopt},
        {{QRect(0, 0, 1920, 1080)}, Edges{0, 0, 0, 0}},
        // Side by side, the right one taller and higher.
        {{QRect(0, 56, 1280, 1024), QRect(1280, 0, 1920, 1080)}, Edges{1, 0, 0, 1}},
        // Stacked, listed bottom first.
        {{QRect(0, 1080, 1920, 1080), QRect(0, 0, 1920, 1080)}, Edges{1, 0, 0, 0}},
        // Three in a row: the middle one is at no edge but the top and bottom it shares.
        {{QRect(1920, 0, 1920, 1080), QRect(0, 0, 1920, 1080), QRect(3840, 0, 1920, 1080)},
         Edges{0, 0, 1, 2}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(X11DesktopSpan::edgesOf(c.monitors), c.edges) << c.monitors.size();
    }
}

// Two monitors on the test's X screen, and the window manager's list of supported hints with or
// without the span; both put back afterwards.
class X11DesktopSpanTest : public ::testing::Test {
protected:
    void SetUp() override {
        PICTAVO_REQUIRE_X11();
        PICTAVO_REQUIRE_TOOL("xrandr");
        ASSERT_TRUE(client.ok());
        supportedBefore = client.property(client.root(), "_NET_SUPPORTED");
        const bool split = xrandr({"--setmonitor", "SpanLeft", "960/254x1080/286+0+0", "none"}) &&
                           xrandr({"--setmonitor", "SpanRight", "960/254x1080/286+960+0", "none"});
        if (!split) {
            GTEST_SKIP() << "this X server takes no monitors from xrandr";
        }
    }
    void TearDown() override {
        xrandr({"--delmonitor", "SpanLeft"});
        xrandr({"--delmonitor", "SpanRight"});
        setSupported(supportedBefore);
    }

    static bool xrandr(const QStringList& arguments) {
        return QProcess::execute(QStringLiteral("xrandr"), arguments) == 0;
    }

    void setSupported(const std::vector<std::uint32_t>& atoms) {
        xcb_change_property(client.connection(), XCB_PROP_MODE_REPLACE, client.root(),
                            client.atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, 32,
                            static_cast<std::uint32_t>(atoms.size()), atoms.data());
        xcb_flush(client.connection());
        test::waitUntil([&] { return client.property(client.root(), "_NET_SUPPORTED") == atoms; });
    }

    void supportSpan(bool on) {
        std::vector<std::uint32_t> atoms = supportedBefore;
        const xcb_atom_t span = client.atom("_NET_WM_FULLSCREEN_MONITORS");
        std::erase(atoms, span);
        if (on) {
            atoms.push_back(span);
        }
        setSupported(atoms);
    }

    test::XClient client;
    std::vector<std::uint32_t> supportedBefore;
    QWidget window;
};

TEST_F(X11DesktopSpanTest, AWindowManagerWithoutTheHintIsNotAsked) {
    supportSpan(false);
    EXPECT_FALSE(X11DesktopSpan::request(window));
    EXPECT_TRUE(
        client.property(static_cast<xcb_window_t>(window.winId()), "_NET_WM_FULLSCREEN_MONITORS")
            .empty());
}

TEST_F(X11DesktopSpanTest, NamesTheEdgeMonitorsBeforeMappingAndAsksAgainOnceMapped) {
    supportSpan(true);
    ASSERT_TRUE(X11DesktopSpan::request(window));
    const auto id = static_cast<xcb_window_t>(window.winId());
    // Whatever else the server lists, the halves make the left and right edges differ.
    const std::vector<std::uint32_t> edges = client.property(id, "_NET_WM_FULLSCREEN_MONITORS");
    ASSERT_EQ(edges.size(), 4u);
    EXPECT_EQ(edges[0], edges[1]);  // top and bottom: the first monitor spanning the height
    EXPECT_NE(edges[2], edges[3]);  // left and right: two different monitors

    // Once mapped, the request goes to the window manager as a message on the root window.
    const std::uint32_t listen = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(client.connection(), client.root(), XCB_CW_EVENT_MASK, &listen);
    xcb_flush(client.connection());
    window.show();
    ASSERT_TRUE(test::waitUntil([&] { return client.isViewable(id) || window.isVisible(); }));
    ASSERT_TRUE(X11DesktopSpan::request(window));
    const xcb_atom_t hint = client.atom("_NET_WM_FULLSCREEN_MONITORS");
    bool asked = false;
    test::waitUntil([&] {
        while (
            const MallocPtr<xcb_generic_event_t> event{xcb_poll_for_event(client.connection())}) {
            if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE) {
                continue;
            }
            const auto* message = reinterpret_cast<const xcb_client_message_event_t*>(event.get());
            asked = asked || (message->window == id && message->type == hint &&
                              std::equal(edges.begin(), edges.end(), message->data.data32) &&
                              message->data.data32[4] == 1);
        }
        return asked;
    });
    EXPECT_TRUE(asked);
}

}  // namespace
}  // namespace pictavo
