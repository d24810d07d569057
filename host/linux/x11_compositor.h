#pragma once

#include <xcb/xcb.h>

namespace pictavo {

// Whether a compositing manager runs on the screen: it owns the selection _NET_WM_CM_S<n>.
// Without one, a translucent window is black where it is transparent.
bool compositorRunning(xcb_connection_t* connection, int screenNumber);

}  // namespace pictavo
