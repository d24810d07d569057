#pragma once

#include <xcb/xcb.h>

#include <cstdint>

#include "recorder/engine/recording_options.h"

namespace pictavo::recorder {

// The pointer as a grab drew it: where it pointed, in screen coordinates, and its image's size
// and hotspot.
struct DrawnPointer {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
};

// Tells whether an area of the X screen may look different than it did, so that a still screen
// is neither grabbed nor encoded.
//
// The X server reports drawing through DAMAGE on the root window, which covers every window on
// it; the pointer is not drawing (a software cursor is put back before each grab), so its
// position is asked for and its shape changes are reported by XFixes. Events are read from the
// connection it is given, which must be the capture thread's own: nothing else may read events
// from it.
class X11ChangeWatch {
public:
    // watchPointer: whether the pointer is drawn into the frames, so that its moving counts.
    // Never throws: without DAMAGE (or XFixes) every call of changed() answers true.
    X11ChangeWatch(xcb_connection_t* connection, xcb_window_t root, CaptureArea area,
                   bool watchPointer);
    ~X11ChangeWatch();
    X11ChangeWatch(const X11ChangeWatch&) = delete;
    X11ChangeWatch& operator=(const X11ChangeWatch&) = delete;

    // Whether something was drawn into the area, or the pointer moved over it or changed its
    // shape there, since the previous call. The first call answers true.
    bool changed();
    // Told after each grab, so that the pointer's moving is measured from where it was drawn.
    void pointerDrawn(const DrawnPointer& pointer);

private:
    bool readEvents(bool& shapeChanged);
    bool damageTouchesArea();
    bool pointerChanged(bool shapeChanged);
    bool pointerTouchesArea(int x, int y) const;

    xcb_connection_t* connection_;
    xcb_window_t root_;
    CaptureArea area_;
    bool watchPointer_;
    bool damageAvailable_ = false;
    uint8_t damageEvent_ = 0;
    uint8_t xfixesEvent_ = 0;
    uint32_t damage_ = 0;
    uint32_t region_ = 0;
    bool first_ = true;
    DrawnPointer pointer_;
};

}  // namespace pictavo::recorder
