#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "recorder/engine/frame_image.h"
#include "recorder/engine/recording_options.h"
#include "recorder/engine/x11_change_watch.h"

namespace pictavo::recorder {

// One rectangle of the X screen, grabbed frame after frame on the capture thread.
//
// - It has its own xcb connection: Qt's belongs to the UI thread, and a grab that waits for the
//   server must not hold up anything else.
// - Pixels travel through a MIT-SHM segment of the area's size, kept for the life of the object:
//   a plain GetImage is twenty to fifty times slower, and fresh memory costs more on its first
//   write than the copy itself.
// - The server hands 0x00RRGGBB; the copy into the frame sets the alpha byte in the same pass.
// - An X grab has no pointer: XFixes gives its image (premultiplied, with its hotspot), drawn
//   over the pixels, source-over and clipped to the area.
// - DAMAGE on the same connection tells whether the area changed, so a still one need not be
//   grabbed at all.
class X11AreaCapture {
public:
    // Opens its own xcb connection to `display` ("" = $DISPLAY), because it runs on the capture
    // thread. Throws RecordingError with a message a user can act on when the display can't be
    // reached, MIT-SHM is missing, or the area is not inside the screen.
    X11AreaCapture(const std::string& display, CaptureArea area, bool drawCursor);
    ~X11AreaCapture();
    X11AreaCapture(const X11AreaCapture&) = delete;
    X11AreaCapture& operator=(const X11AreaCapture&) = delete;

    // Fills `frame` (resized to the area on first use; its buffer is reused afterwards) with the
    // area's pixels, alpha set to 0xFF, and the pointer drawn at its hotspot (XFixes cursor
    // image, premultiplied, source-over, clipped to the area) when drawCursor is on. Throws
    // RecordingError when the X server goes away.
    void grab(FrameImage& frame);

    // Whether the area may look different since the previous call: something was drawn into it,
    // or the pointer, when it is drawn, moved over it or changed its shape there. Answers true
    // the first time, and always when the server can't report drawing (no DAMAGE extension).
    bool changed();

private:
    class Connection;
    class Segment;

    std::unique_ptr<Connection> connection_;
    std::unique_ptr<Segment> segment_;
    std::unique_ptr<X11ChangeWatch> changes_;
    CaptureArea area_;
    bool drawCursor_ = true;
    bool cursorAvailable_ = false;
};

}  // namespace pictavo::recorder
