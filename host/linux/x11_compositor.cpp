/*
 * Asks the X server two questions in turn, each a blocking round trip: whether the screen's
 * selection atom exists, then who owns it; a failed reply counts as no compositor.
 */
#include "host/linux/x11_compositor.h"

#include <cstdint>
#include <string>

#include "core/util/malloc_ptr.h"

namespace pictavo {

bool compositorRunning(xcb_connection_t* connection, int screenNumber) {
    const std::string name = "_NET_WM_CM_S" + std::to_string(screenNumber);
    // The 1 means only if it exists, so asking creates no atom.
    const MallocPtr<xcb_intern_atom_reply_t> atom(xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(name.size()), name.c_str()),
        nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE) {
        return false;  // nobody ever claimed it
    }
    const MallocPtr<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, atom->atom), nullptr));
    return owner && owner->owner != XCB_NONE;
}

}  // namespace pictavo
