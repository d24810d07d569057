/*
 * Works out which monitors bound the desktop and asks the window manager to span a full-screen
 * window across them. request() reads the monitor list and passes it to edgesOf(), whose indices
 * count in that list; it then checks the window manager's advertised hints before it changes
 * anything on the window. Each query blocks for the server's reply, and a missing reply ends in
 * false with the window untouched.
 */
#include "host/linux/x11_desktop_span.h"

#include <algorithm>

#include <xcb/randr.h>
#include <xcb/xcb.h>

#include "core/util/malloc_ptr.h"
#include "host/linux/x11_client.h"

namespace pictavo {
namespace {

constexpr std::uint32_t kSourceApplication = 1;

bool windowManagerSupports(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t wanted) {
    const xcb_atom_t supported = x11::atom(connection, "_NET_SUPPORTED");
    if (supported == XCB_ATOM_NONE || wanted == XCB_ATOM_NONE) {
        return false;
    }
    // The length counts 32-bit units, so up to 4096 atoms are read; a longer list is cut there.
    const MallocPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, supported, XCB_ATOM_ATOM, 0, 4096),
        nullptr));
    // A property that was never set comes back as a reply of format 0, not as a missing reply.
    if (!reply || reply->format != 32) {
        return false;
    }
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::find(atoms, atoms + count, wanted) != atoms + count;
}

// The monitors in the server's order, the order the hint's indices count in.
std::vector<QRect> serverMonitors(xcb_connection_t* connection, xcb_window_t root) {
    std::vector<QRect> monitors;
    if (!xcb_get_extension_data(connection, &xcb_randr_id)->present) {
        return monitors;
    }
    // The monitor list came with RandR 1.5, so an older server yields an empty list and request()
    // answers false.
    const MallocPtr<xcb_randr_query_version_reply_t> version(xcb_randr_query_version_reply(
        connection, xcb_randr_query_version(connection, 1, 5), nullptr));
    if (!version || version->major_version < 1 ||
        (version->major_version == 1 && version->minor_version < 5)) {
        return monitors;
    }
    const MallocPtr<xcb_randr_get_monitors_reply_t> reply(xcb_randr_get_monitors_reply(
        connection, xcb_randr_get_monitors(connection, root, 1), nullptr));
    if (!reply) {
        return monitors;
    }
    for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem;
         xcb_randr_monitor_info_next(&it)) {
        monitors.emplace_back(it.data->x, it.data->y, it.data->width, it.data->height);
    }
    return monitors;
}

}  // namespace

std::optional<X11DesktopSpan::Edges> X11DesktopSpan::edgesOf(const std::vector<QRect>& monitors) {
    if (monitors.empty()) {
        return std::nullopt;
    }
    // Every edge starts at monitor 0. With 1920x1080 at (0,0) and 2560x1440 at (1920,0), bottom
    // 1439 beats 1079 and right 4479 beats 1919: top 0, bottom 1, left 0, right 1.
    Edges edges;
    for (std::uint32_t i = 1; i < monitors.size(); ++i) {
        const QRect& m = monitors[i];
        // Strict comparisons: of monitors sharing an edge, the first in the list names it.
        edges.top = m.top() < monitors[edges.top].top() ? i : edges.top;
        edges.bottom = m.bottom() > monitors[edges.bottom].bottom() ? i : edges.bottom;
        edges.left = m.left() < monitors[edges.left].left() ? i : edges.left;
        edges.right = m.right() > monitors[edges.right].right() ? i : edges.right;
    }
    return edges;
}

bool X11DesktopSpan::request(QWidget& window) {
    xcb_connection_t* connection = x11::qtConnection();
    if (!connection) {
        return false;
    }
    const xcb_window_t root = x11::rootOf(connection);
    const xcb_atom_t hint = x11::atom(connection, "_NET_WM_FULLSCREEN_MONITORS");
    const std::vector<QRect> monitors = serverMonitors(connection, root);
    const std::optional<Edges> edges = edgesOf(monitors);
    if (monitors.size() < 2 || !edges || !windowManagerSupports(connection, root, hint)) {
        return false;
    }
    // winId() creates the native window if there is none yet, so the property can be set before
    // the first show.
    const auto id = static_cast<xcb_window_t>(window.winId());
    const std::uint32_t values[] = {edges->top, edges->bottom, edges->left, edges->right};
    // Read by the window manager as it maps the window...
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, hint, XCB_ATOM_CARDINAL, 32, 4,
                        values);
    if (window.isVisible()) {
        // ...and asked for as a message while it is mapped.
        x11::sendToWindowManager(connection, id, hint,
                                 {values[0], values[1], values[2], values[3], kSourceApplication});
    }
    // xcb queues requests; without the flush they could sit unsent.
    xcb_flush(connection);
    return true;
}

}  // namespace pictavo
