/*
 * Reads the X root window into an image through shared memory or, failing that, a plain GetImage,
 * then paints the pointer on top. The constructor settles once whether the screen's pixel layout
 * can be read and which extensions answer; each grab then asks for the size, picks a frame nobody
 * else holds, fills it and draws the cursor. The segment and the frame outlive a grab so the next
 * one can reuse them. The connection is borrowed from Qt and has to outlive the object, because
 * dropping the segment still sends requests on it.
 */
#include "host/linux/x11_screen_grab.h"

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>
#include <QPainter>

#include <cstdlib>
#include <cstring>

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include "core/util/malloc_ptr.h"
#include "host/linux/mapped_image.h"

namespace pictavo {
namespace {

constexpr std::uint32_t kAllPlanes = ~std::uint32_t{0};
constexpr std::uint32_t kOpaque = 0xFF000000u;

// Copies 0x00RRGGBB pixels into the image with the alpha byte set, in one pass.
void copyOpaque(const std::uint32_t* source, int width, int height, QImage& frame) {
    // The source rows are packed with no gap, while the image has its own stride, so the two are
    // stepped separately. A pixel 0x00336699 is stored as 0xFF336699.
    uchar* const target = frame.bits();
    const qsizetype stride = frame.bytesPerLine();
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* from = source + static_cast<std::size_t>(y) * width;
        auto* to = reinterpret_cast<std::uint32_t*>(target + y * stride);
        for (int x = 0; x < width; ++x) {
            to[x] = from[x] | kOpaque;
        }
    }
}

void drawCursor(QImage& frame, const xcb_xfixes_get_cursor_image_reply_t& cursor) {
    if (cursor.width == 0 || cursor.height == 0) {
        return;
    }
    // The image wraps the reply's memory without copying it, so the reply has to stay alive until
    // the painter is done.
    const auto* pixels =
        reinterpret_cast<const uchar*>(xcb_xfixes_get_cursor_image_cursor_image(&cursor));
    const QImage image(pixels, cursor.width, cursor.height, cursor.width * 4,
                       QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&frame);
    // The reply gives the hotspot's position, not the picture's corner: a pointer at x 100 with a
    // hotspot 4 pixels in is drawn from x 96.
    painter.drawImage(QPoint(cursor.x - cursor.xhot, cursor.y - cursor.yhot), image);
}

}  // namespace

// A System V shared-memory segment that the X server has attached too.
class X11ScreenGrab::Segment {
public:
    // Gives a segment attached on both sides or null, undoing the earlier steps when a later one
    // fails. Mode 0600 keeps other ordinary users out, and this process maps the memory read-only
    // because it just copies out of it.
    static std::unique_ptr<Segment> attach(xcb_connection_t* connection, std::size_t size) {
        const int shmId = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
        if (shmId < 0) {
            return nullptr;
        }
        void* memory = shmat(shmId, nullptr, SHM_RDONLY);
        // shmat reports failure as the address -1, not as null.
        if (memory == reinterpret_cast<void*>(-1)) {
            shmctl(shmId, IPC_RMID, nullptr);
            return nullptr;
        }
        // The check waits for the server's answer, so the server has either attached or refused by
        // the time the segment is marked for removal below.
        const std::uint32_t id = xcb_generate_id(connection);
        // The server writes into the segment, so it attaches it read-write.
        const MallocPtr<xcb_generic_error_t> error(xcb_request_check(
            connection, xcb_shm_attach_checked(connection, id, shmId, /*read_only=*/0)));
        // Marked for removal at once: it goes away with the last detach, even after a crash.
        shmctl(shmId, IPC_RMID, nullptr);
        if (error) {
            shmdt(memory);
            return nullptr;
        }
        return std::unique_ptr<Segment>(new Segment(connection, id, memory, size));
    }

    ~Segment() {
        // xcb queues requests, so without the flush the server could go on holding the memory
        // until something else is sent.
        xcb_shm_detach(connection_, id_);
        xcb_flush(connection_);
        shmdt(memory_);
    }
    Segment(const Segment&) = delete;
    Segment& operator=(const Segment&) = delete;

    std::uint32_t id() const { return id_; }
    std::size_t size() const { return size_; }
    const std::uint32_t* pixels() const { return static_cast<const std::uint32_t*>(memory_); }

private:
    Segment(xcb_connection_t* connection, std::uint32_t id, void* memory, std::size_t size)
        : connection_(connection), id_(id), memory_(memory), size_(size) {}

    xcb_connection_t* connection_;
    std::uint32_t id_;
    void* memory_;
    std::size_t size_;
};

std::unique_ptr<X11ScreenGrab> X11ScreenGrab::create(bool allowSharedMemory) {
    auto* application = qGuiApp;
    auto* x11 =
        application ? application->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) {
        return nullptr;
    }
    xcb_connection_t* connection = x11->connection();
    // The first screen in the server's setup is used, the same one whose format
    // screenFormatSupported() examines; the two have to stay in step.
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen) {
        return nullptr;
    }
    return std::unique_ptr<X11ScreenGrab>(
        new X11ScreenGrab(connection, screen->root, allowSharedMemory));
}

X11ScreenGrab::X11ScreenGrab(xcb_connection_t* connection, std::uint32_t root,
                             bool allowSharedMemory)
    : connection_(connection), root_(root) {
    formatSupported_ = screenFormatSupported();
    // An answer to the version query shows just that the extension works. Whether the server can
    // attach our memory comes out at the first grab, which may clear the flag.
    if (allowSharedMemory && xcb_get_extension_data(connection_, &xcb_shm_id)->present) {
        const MallocPtr<xcb_shm_query_version_reply_t> version(
            xcb_shm_query_version_reply(connection_, xcb_shm_query_version(connection_), nullptr));
        sharedMemory_ = version != nullptr;
    }
    if (xcb_get_extension_data(connection_, &xcb_xfixes_id)->present) {
        // XFixes answers nothing else before the client has told its version.
        const MallocPtr<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(
            connection_, xcb_xfixes_query_version(connection_, 4, 0), nullptr));
        // The cursor image request has existed since XFixes 1, so a server offering less than the
        // 4.0 asked for still serves.
        cursorAvailable_ = version && version->major_version >= 1;
    }
}

X11ScreenGrab::~X11ScreenGrab() = default;

// Checks what copyOpaque() takes for granted: four bytes per pixel, with red, green and blue where
// Format_RGB32 has them.
bool X11ScreenGrab::screenFormatSupported() const {
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) {
        return false;
    }
    const xcb_screen_t* screen = xcb_setup_roots_iterator(setup).data;
    if (screen->root_depth != 24 && screen->root_depth != 32) {
        return false;
    }
    bool thirtyTwoBits = false;
    for (auto format = xcb_setup_pixmap_formats_iterator(setup); format.rem;
         xcb_format_next(&format)) {
        if (format.data->depth == screen->root_depth) {
            // Depth counts the meaningful bits, not the storage: a depth of 24 may be stored in 24
            // or 32 bits, and just the latter can be read as whole 32-bit words.
            thirtyTwoBits = format.data->bits_per_pixel == 32;
        }
    }
    for (auto depth = xcb_screen_allowed_depths_iterator(screen); depth.rem;
         xcb_depth_next(&depth)) {
        for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem;
             xcb_visualtype_next(&visual)) {
            if (visual.data->visual_id == screen->root_visual) {
                return thirtyTwoBits && visual.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                       visual.data->red_mask == 0xFF0000 && visual.data->green_mask == 0xFF00 &&
                       visual.data->blue_mask == 0xFF;
            }
        }
    }
    return false;
}

Task<bool> X11ScreenGrab::isCaptureAllowed() {
    co_return true;
}

Task<void> X11ScreenGrab::requestCaptureAccess() {
    co_return;
}

Task<std::optional<QImage>> X11ScreenGrab::grabScreen() {
    // Nothing is awaited here, so the grab blocks the thread running the task until the server has
    // replied.
    co_return grab();
}

void X11ScreenGrab::releaseBuffers() {
    // A caller's copy of the last grab keeps its pixels, since QImage shares them by reference
    // count. The next grab makes both buffers anew.
    segment_.reset();
    frame_ = QImage();
}

QImage& X11ScreenGrab::frameOfSize(int width, int height) {
    // A null image does not count as detached, so the first call and the one after
    // releaseBuffers() also allocate. The result can be null when the allocation fails, which
    // grab() checks.
    if (frame_.width() != width || frame_.height() != height || !frame_.isDetached()) {
        frame_ = mapImage(width, height, QImage::Format_RGB32);
    }
    return frame_;
}

std::optional<QImage> X11ScreenGrab::grab() {
    if (!formatSupported_) {
        return std::nullopt;
    }
    // The pointer is asked for in the same round trip as the screen's current size (which
    // RandR may have changed since the connection was made).
    const auto geometryCookie = xcb_get_geometry(connection_, root_);
    std::optional<xcb_xfixes_get_cursor_image_cookie_t> cursorCookie;
    if (cursorAvailable_) {
        cursorCookie = xcb_xfixes_get_cursor_image(connection_);
    }
    const MallocPtr<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(connection_, geometryCookie, nullptr));
    // Collected before the geometry is judged, so that an early return leaves no unread reply
    // queued on the connection.
    const MallocPtr<xcb_xfixes_get_cursor_image_reply_t> cursor(
        cursorCookie ? xcb_xfixes_get_cursor_image_reply(connection_, *cursorCookie, nullptr)
                     : nullptr);
    if (!geometry || geometry->width == 0 || geometry->height == 0) {
        return std::nullopt;
    }
    QImage& frame = frameOfSize(geometry->width, geometry->height);
    if (frame.isNull()) {
        return std::nullopt;
    }
    // When shared memory fails, the plain read fills the same frame within this grab, so the
    // switch costs the caller no picture.
    const bool read =
        (sharedMemory_ && readWithSharedMemory(frame.width(), frame.height(), frame)) ||
        readWithGetImage(frame.width(), frame.height(), frame);
    if (!read) {
        return std::nullopt;
    }
    if (cursor) {
        drawCursor(frame, *cursor);
    }
    // The returned copy shares its pixels with the kept frame. While the caller holds it,
    // frameOfSize() sees the frame as not detached and allocates another.
    return frame;
}

bool X11ScreenGrab::readWithSharedMemory(int width, int height, QImage& frame) {
    // Widened before multiplying, so the product is not computed in int. A 1920 by 1080 screen
    // needs 8294400 bytes.
    const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
    // Only the byte count matters: a screen turned from 1920 by 1080 to 1080 by 1920 keeps its
    // segment, as the row length comes from the request. The old segment is let go first, so the
    // two are not held together.
    if (!segment_ || segment_->size() != bytes) {
        segment_.reset();
        segment_ = Segment::attach(connection_, bytes);
    }
    if (segment_) {
        const auto cookie =
            xcb_shm_get_image(connection_, root_, 0, 0, static_cast<std::uint16_t>(width),
                              static_cast<std::uint16_t>(height), kAllPlanes,
                              XCB_IMAGE_FORMAT_Z_PIXMAP, segment_->id(), 0);
        xcb_generic_error_t* error = nullptr;
        const MallocPtr<xcb_shm_get_image_reply_t> reply(
            xcb_shm_get_image_reply(connection_, cookie, &error));
        std::free(error);
        // The reply carries no pixels, but its arrival means the server has finished writing them;
        // reading the segment earlier could give an old or half-written picture.
        if (reply) {
            copyOpaque(segment_->pixels(), width, height, frame);
            return true;
        }
    }
    // A server that cannot share memory with this process (a remote display) never will.
    segment_.reset();
    sharedMemory_ = false;
    return false;
}

bool X11ScreenGrab::readWithGetImage(int width, int height, QImage& frame) {
    const auto cookie = xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root_, 0, 0,
                                      static_cast<std::uint16_t>(width),
                                      static_cast<std::uint16_t>(height), kAllPlanes);
    xcb_generic_error_t* error = nullptr;
    const MallocPtr<xcb_get_image_reply_t> reply(xcb_get_image_reply(connection_, cookie, &error));
    std::free(error);
    const std::size_t bytes = static_cast<std::size_t>(width) * height * 4;
    // The length is checked before the copy, which would otherwise run past the end of a short
    // reply.
    if (!reply || static_cast<std::size_t>(xcb_get_image_data_length(reply.get())) < bytes) {
        return false;
    }
    // The reply's data is 4-byte aligned within the reply (its header is 32 bytes long).
    copyOpaque(reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(reply.get())), width,
               height, frame);
    return true;
}

}  // namespace pictavo
