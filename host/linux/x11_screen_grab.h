#pragma once

#include <QImage>

#include <cstdint>
#include <memory>
#include <optional>

#include "core/platform/screen_grab_facility.h"

struct xcb_connection_t;
struct xcb_xfixes_get_cursor_image_reply_t;

namespace pictavo {

// The whole X screen (the root window, every monitor of it) in physical pixels, read on Qt's
// own xcb connection.
//
// - Pixels travel through a MIT-SHM segment: the server writes them straight into memory shared
//   with this process, twenty to fifty times faster than a plain GetImage. Where shared memory
//   cannot be had (a remote display, a server without the extension) a plain GetImage does it.
// - The segment and the image are kept and reused until releaseBuffers(): the first write to
//   fresh memory costs far more than the copy itself, and for the segment the X server pays it
//   as well, in its own mapping (over 100 ms for a new 4K buffer on each side; even in 2 MB
//   pages a fresh 4K image takes tens of milliseconds to clear). The image is reused only when
//   nobody holds a copy of the last grab; otherwise the grab gets a new one and the holder
//   keeps its pixels. Both are made again when the screen size changes.
// - The server hands 0x00RRGGBB; the copy out of the segment sets the alpha byte in the same
//   pass, so the image is Format_RGB32 with 0xFF in every alpha byte: opaque for QPainter (which
//   then blits it without blending) and for the PNG encoder (which writes RGB).
// - The pointer is not part of an X grab: its image comes from XFixes (premultiplied ARGB with
//   its hotspot) and is drawn over the pixels, source-over, at the pointer position.
// - Only 24- and 32-bit TrueColor screens with 32 bits per pixel in the server's LSB-first
//   order are read (every current X server); anything else gives no image.
// - There is no permission to ask on X11: capture is always allowed.
class X11ScreenGrab final : public ScreenGrabFacility {
public:
    // On Qt's connection; none when the application does not run on Qt's xcb platform.
    // `allowSharedMemory` false forces the plain GetImage path (for comparisons).
    static std::unique_ptr<X11ScreenGrab> create(bool allowSharedMemory = true);

    ~X11ScreenGrab() override;
    X11ScreenGrab(const X11ScreenGrab&) = delete;
    X11ScreenGrab& operator=(const X11ScreenGrab&) = delete;

    Task<bool> isCaptureAllowed() override;
    Task<void> requestCaptureAccess() override;
    Task<std::optional<QImage>> grabScreen() override;
    void releaseBuffers() override;

    // The same grab without a coroutine, for benchmarks and the task above.
    std::optional<QImage> grab();
    // Whether the last grab (or, before any, the next one) goes through shared memory.
    bool usesSharedMemory() const { return sharedMemory_; }

private:
    class Segment;

    X11ScreenGrab(xcb_connection_t* connection, std::uint32_t root, bool allowSharedMemory);

    bool screenFormatSupported() const;
    // An image of this size that no one else holds, made afresh only when needed.
    QImage& frameOfSize(int width, int height);
    bool readWithSharedMemory(int width, int height, QImage& frame);
    bool readWithGetImage(int width, int height, QImage& frame);

    xcb_connection_t* connection_;
    std::uint32_t root_;
    bool formatSupported_ = false;
    bool sharedMemory_ = false;
    bool cursorAvailable_ = false;
    std::unique_ptr<Segment> segment_;
    QImage frame_;
};

}  // namespace pictavo
