/*
 * Copies a rectangle of the X root window into a FrameImage through memory shared with the X
 * server and blends the pointer over it when asked. The constructor connects, checks the pixel
 * format, the shared-memory extension and the area, and only then creates the segment and the
 * change watch, which both use the one connection. Each grab() has the server fill the segment,
 * then copies it out, so the frame stays valid when the next grab overwrites the segment. Problems
 * with the pixels end in a RecordingError; problems with the pointer only leave it out of the
 * picture.
 */
#include "recorder/engine/x11_area_capture.h"

#include <pixman.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include "core/util/malloc_ptr.h"

namespace pictavo::recorder {
namespace {

// Drops the image header only: pixman doesn't free pixels that were handed to it, so the frame and
// the cursor reply keep theirs.
struct ImageUnref {
    void operator()(pixman_image_t* image) const { pixman_image_unref(image); }
};
using PixmanImage = std::unique_ptr<pixman_image_t, ImageUnref>;

constexpr uint32_t kAllPlanes = ~uint32_t{0};
constexpr uint32_t kOpaque = 0xFF000000u;

// An empty result means that DISPLAY is unset or empty too; Connection turns that into an error.
std::string displayName(const std::string& display) {
    if (!display.empty()) {
        return display;
    }
    const char* fromEnvironment = std::getenv("DISPLAY");
    return fromEnvironment ? fromEnvironment : "";
}

std::string describe(const CaptureArea& area) {
    return std::to_string(area.width) + "x" + std::to_string(area.height) + " at " +
           std::to_string(area.x) + "," + std::to_string(area.y);
}

// Whether the server hands pixels as 32-bit 0x..RRGGBB words in this machine's byte order:
// the only layout the copy below understands, and what every current X server uses.
bool formatSupported(const xcb_setup_t& setup, const xcb_screen_t& screen) {
    if (setup.image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST ||
        (screen.root_depth != 24 && screen.root_depth != 32)) {
        return false;
    }
    // Depth and storage size are separate: a 24-bit depth may be packed into 3 bytes or padded to
    // 4, and only the padded form can be copied word by word.
    bool thirtyTwoBits = false;
    for (auto format = xcb_setup_pixmap_formats_iterator(&setup); format.rem;
         xcb_format_next(&format)) {
        if (format.data->depth == screen.root_depth) {
            thirtyTwoBits = format.data->bits_per_pixel == 32;
        }
    }
    for (auto depth = xcb_screen_allowed_depths_iterator(&screen); depth.rem;
         xcb_depth_next(&depth)) {
        for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem;
             xcb_visualtype_next(&visual)) {
            if (visual.data->visual_id == screen.root_visual) {
                return thirtyTwoBits && visual.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                       visual.data->red_mask == 0xFF0000 && visual.data->green_mask == 0xFF00 &&
                       visual.data->blue_mask == 0xFF;
            }
        }
    }
    // The root visual was not listed, so its colour masks are unknown.
    return false;
}

// The top byte of a 24-bit pixel carries no meaning, so it is set to full alpha: 0x00336699
// becomes 0xFF336699. The frame's size sets the count, so the frame must already have the area's
// size, or the loop would read past the segment.
void copyOpaque(const uint32_t* source, FrameImage& frame) {
    const size_t count = frame.pixels.size();
    uint32_t* const target = frame.pixels.data();
    for (size_t i = 0; i < count; ++i) {
        target[i] = source[i] | kOpaque;
    }
}

// The cursor's position is that of its hot spot on the screen. With the pointer at 105,50, its hot
// spot at 4,4 and an area starting at 100,40, the image's corner lands at 1,6 in the frame.
void drawPointer(FrameImage& frame, const CaptureArea& area,
                 const xcb_xfixes_get_cursor_image_reply_t& cursor) {
    if (cursor.width == 0 || cursor.height == 0) {
        return;
    }
    // pixman only reads the cursor; it takes non-const pointers for every image.
    const PixmanImage image(pixman_image_create_bits(
        PIXMAN_a8r8g8b8, cursor.width, cursor.height,
        const_cast<uint32_t*>(xcb_xfixes_get_cursor_image_cursor_image(&cursor)),
        cursor.width * 4));
    const PixmanImage target(pixman_image_create_bits(PIXMAN_x8r8g8b8, frame.width, frame.height,
                                                      frame.pixels.data(), frame.strideBytes()));
    // Without memory for the image headers the frame goes out without a pointer instead of ending
    // the recording.
    if (!image || !target) {
        return;
    }
    // pixman clips to the frame, so a pointer half outside the area shows its inner half.
    pixman_image_composite32(PIXMAN_OP_OVER, image.get(), nullptr, target.get(), 0, 0, 0, 0,
                             cursor.x - cursor.xhot - area.x, cursor.y - cursor.yhot - area.y,
                             cursor.width, cursor.height);
}

}  // namespace

// Owns the xcb connection. The screen points into setup data that belongs to the connection, so it
// must not be used after the disconnect.
class X11AreaCapture::Connection {
public:
    explicit Connection(const std::string& display) {
        const std::string name = displayName(display);
        if (name.empty()) {
            throw RecordingError("There is no X display to record: DISPLAY is not set.");
        }
        int screenNumber = 0;
        connection_ = xcb_connect(name.c_str(), &screenNumber);
        // xcb_connect() returns an object even on failure, and that has to be released as well.
        // The destructor doesn't run when the constructor throws, so each error path here
        // disconnects by itself.
        if (xcb_connection_has_error(connection_)) {
            xcb_disconnect(connection_);
            throw RecordingError("Couldn't connect to the X display \"" + name +
                                 "\". Check that it is running and that DISPLAY names it.");
        }
        auto roots = xcb_setup_roots_iterator(xcb_get_setup(connection_));
        // A name such as ":0.1" gives screen number 1, which is one step to the second root; `rem`
        // reaches 0 when the server has fewer screens.
        for (int i = 0; i < screenNumber && roots.rem; ++i) {
            xcb_screen_next(&roots);
        }
        screen_ = roots.rem ? roots.data : nullptr;
        if (!screen_) {
            xcb_disconnect(connection_);
            throw RecordingError("The X display \"" + name + "\" has no screen " +
                                 std::to_string(screenNumber) + ".");
        }
    }
    ~Connection() { xcb_disconnect(connection_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    xcb_connection_t* get() const { return connection_; }
    const xcb_screen_t& screen() const { return *screen_; }
    bool lost() const { return xcb_connection_has_error(connection_) != 0; }

private:
    xcb_connection_t* connection_ = nullptr;
    const xcb_screen_t* screen_ = nullptr;
};

// A System V shared-memory segment that the X server has attached too.
class X11AreaCapture::Segment {
public:
    Segment(xcb_connection_t* connection, size_t size) : connection_(connection) {
        // Only this user and privileged processes may attach the segment.
        const int shmId = shmget(IPC_PRIVATE, size, IPC_CREAT | 0600);
        if (shmId < 0) {
            throw RecordingError(std::string("Couldn't get shared memory for the recording: ") +
                                 std::strerror(errno) + ".");
        }
        // Read-only on this side, since only the server writes pixels.
        void* const memory = shmat(shmId, nullptr, SHM_RDONLY);
        if (memory == reinterpret_cast<void*>(-1)) {
            // Saved first, because shmctl() may overwrite errno.
            const int error = errno;
            shmctl(shmId, IPC_RMID, nullptr);
            throw RecordingError(std::string("Couldn't map shared memory for the recording: ") +
                                 std::strerror(error) + ".");
        }
        // The check below waits for the server's answer, so both sides are attached before the
        // segment is marked for removal. Marking it earlier would make the attach fail on systems
        // that refuse segments already marked.
        id_ = xcb_generate_id(connection_);
        // The server writes into the segment, so it attaches it read-write.
        const MallocPtr<xcb_generic_error_t> error(xcb_request_check(
            connection_, xcb_shm_attach_checked(connection_, id_, shmId, /*read_only=*/0)));
        // Marked for removal at once: it goes away with the last detach, even after a crash.
        shmctl(shmId, IPC_RMID, nullptr);
        // A broken connection can leave the error null, so it is tested separately.
        if (error || xcb_connection_has_error(connection_)) {
            shmdt(memory);
            throw RecordingError(
                "The X server can't share memory with this program, so it can't be recorded "
                "(a display on another machine or in another container can't be).");
        }
        memory_ = memory;
    }
    // The detach request goes over the connection, so a Segment must be destroyed while that is
    // still open. xcb buffers requests, hence the flush.
    ~Segment() {
        xcb_shm_detach(connection_, id_);
        xcb_flush(connection_);
        shmdt(memory_);
    }
    Segment(const Segment&) = delete;
    Segment& operator=(const Segment&) = delete;

    uint32_t id() const { return id_; }
    const uint32_t* pixels() const { return static_cast<const uint32_t*>(memory_); }

private:
    xcb_connection_t* connection_;
    uint32_t id_ = 0;
    void* memory_ = nullptr;
};

X11AreaCapture::X11AreaCapture(const std::string& display, CaptureArea area, bool drawCursor)
    : connection_(std::make_unique<Connection>(display)), area_(area), drawCursor_(drawCursor) {
    xcb_connection_t* const connection = connection_->get();
    const xcb_screen_t& screen = connection_->screen();
    if (!formatSupported(*xcb_get_setup(connection), screen)) {
        throw RecordingError("The screen's pixel format (depth " +
                             std::to_string(screen.root_depth) +
                             ") can't be recorded; a 24-bit colour screen is needed.");
    }
    // A listed extension may still fail to answer, so the version reply is required too.
    if (!xcb_get_extension_data(connection, &xcb_shm_id)->present ||
        !MallocPtr<xcb_shm_query_version_reply_t>(
            xcb_shm_query_version_reply(connection, xcb_shm_query_version(connection), nullptr))) {
        throw RecordingError(
            "The X server has no shared-memory extension (MIT-SHM), which recording needs.");
    }
    // The root's current size: RandR may have changed it since the server started.
    const MallocPtr<xcb_get_geometry_reply_t> root(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, screen.root), nullptr));
    // The size from connection time serves when the geometry query fails.
    const int screenWidth = root ? root->width : screen.width_in_pixels;
    const int screenHeight = root ? root->height : screen.height_in_pixels;
    if (!liesOnScreen(area, screenWidth, screenHeight)) {
        throw RecordingError("The area to record (" + describe(area) +
                             ") is not inside the screen (" + std::to_string(screenWidth) + "x" +
                             std::to_string(screenHeight) + ").");
    }
    if (xcb_get_extension_data(connection, &xcb_xfixes_id)->present) {
        // XFixes answers nothing else before the client has told its version.
        const MallocPtr<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(
            connection, xcb_xfixes_query_version(connection, 4, 0), nullptr));
        // Without XFixes the recording still runs, just without a pointer.
        cursorAvailable_ = version && version->major_version >= 1;
    }
    // The area has passed liesOnScreen(), so both sides are positive. At 4 bytes a pixel,
    // 1920x1080 takes 8,294,400 bytes; widening before the multiplication keeps large areas from
    // overflowing int.
    segment_ = std::make_unique<Segment>(
        connection, static_cast<size_t>(area.width) * static_cast<size_t>(area.height) * 4);
    changes_ = std::make_unique<X11ChangeWatch>(connection, screen.root, area,
                                                drawCursor && cursorAvailable_);
}

// Defined here, where Connection and Segment are complete types, as their unique_ptrs need for
// deletion.
X11AreaCapture::~X11AreaCapture() = default;

bool X11AreaCapture::changed() {
    return changes_->changed();
}

// Sends both requests before waiting for either reply, and collects both replies before any check
// can throw, so none is left behind in xcb's queue.
void X11AreaCapture::grab(FrameImage& frame) {
    xcb_connection_t* const connection = connection_->get();
    // The pointer is asked for in the same round trip as the pixels.
    const auto imageCookie =
        xcb_shm_get_image(connection, connection_->screen().root, static_cast<int16_t>(area_.x),
                          static_cast<int16_t>(area_.y), static_cast<uint16_t>(area_.width),
                          static_cast<uint16_t>(area_.height), kAllPlanes,
                          XCB_IMAGE_FORMAT_Z_PIXMAP, segment_->id(), 0);
    std::optional<xcb_xfixes_get_cursor_image_cookie_t> cursorCookie;
    if (drawCursor_ && cursorAvailable_) {
        cursorCookie = xcb_xfixes_get_cursor_image(connection);
    }
    xcb_generic_error_t* rawError = nullptr;
    const MallocPtr<xcb_shm_get_image_reply_t> image(
        xcb_shm_get_image_reply(connection, imageCookie, &rawError));
    const MallocPtr<xcb_generic_error_t> error(rawError);
    const MallocPtr<xcb_xfixes_get_cursor_image_reply_t> cursor(
        cursorCookie ? xcb_xfixes_get_cursor_image_reply(connection, *cursorCookie, nullptr)
                     : nullptr);
    // Tested first, because a lost connection also leaves the image null and would otherwise be
    // reported as a changed screen size.
    if (connection_->lost()) {
        throw RecordingError("The connection to the X display was lost.");
    }
    if (!image) {
        throw RecordingError("The X server no longer hands out the recorded area (" +
                             describe(area_) + "); the screen may have changed size.");
    }
    if (frame.width != area_.width || frame.height != area_.height) {
        frame.resize(area_.width, area_.height);
    }
    // The reply arrives only after the server has written the pixels, so the segment may be read
    // from here on.
    copyOpaque(segment_->pixels(), frame);
    if (cursor) {
        drawPointer(frame, area_, *cursor);
        // The watch gets the position, size and hot spot from the same reply the frame was drawn
        // with, so the two can't disagree.
        changes_->pointerDrawn(
            {cursor->x, cursor->y, cursor->width, cursor->height, cursor->xhot, cursor->yhot});
    }
}

}  // namespace pictavo::recorder
