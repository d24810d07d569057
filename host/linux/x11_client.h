#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include <xcb/xcb.h>

namespace pictavo::x11 {

// Qt's connection to the X server; null off X11.
xcb_connection_t* qtConnection();

xcb_window_t rootOf(xcb_connection_t* connection);

// The atom of `name`, made when missing; XCB_ATOM_NONE when the server does not answer.
xcb_atom_t atom(xcb_connection_t* connection, std::string_view name);

// An EWMH request about `window` (its _NET_WM_STATE, _NET_WM_FULLSCREEN_MONITORS…), sent to the
// root window where the window manager listens for it.
void sendToWindowManager(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t type,
                         const std::array<std::uint32_t, 5>& data);

}  // namespace pictavo::x11
