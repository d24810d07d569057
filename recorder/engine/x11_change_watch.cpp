#include "recorder/engine/x11_change_watch.h"

#include <xcb/damage.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <utility>

#include "core/util/malloc_ptr.h"

namespace pictavo::recorder {
namespace {

// Until a grab has drawn the pointer its image is unknown; no common cursor is larger.
constexpr int kUnknownPointerSize = 64;

bool overlaps(const CaptureArea& area, int x, int y, int width, int height) {
    return x < area.x + area.width && area.x < x + width && y < area.y + area.height &&
           area.y < y + height;
}

}  // namespace

X11ChangeWatch::X11ChangeWatch(xcb_connection_t* connection, xcb_window_t root, CaptureArea area,
                               bool watchPointer)
    : connection_(connection), root_(root), area_(area), watchPointer_(watchPointer) {
    const xcb_query_extension_reply_t* damage = xcb_get_extension_data(connection, &xcb_damage_id);
    const xcb_query_extension_reply_t* xfixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
    if (!damage || !damage->present || !xfixes || !xfixes->present) {
        return;
    }
    // DAMAGE answers nothing before the client has told its version; XFixes regions need 2.0.
    const MallocPtr<xcb_damage_query_version_reply_t> damageVersion(xcb_damage_query_version_reply(
        connection, xcb_damage_query_version(connection, 1, 1), nullptr));
    const MallocPtr<xcb_xfixes_query_version_reply_t> xfixesVersion(xcb_xfixes_query_version_reply(
        connection, xcb_xfixes_query_version(connection, 4, 0), nullptr));
    if (!damageVersion || !xfixesVersion || xfixesVersion->major_version < 2) {
        return;
    }
    damageEvent_ = damage->first_event;
    xfixesEvent_ = xfixes->first_event;
    damage_ = xcb_generate_id(connection);
    region_ = xcb_generate_id(connection);
    // Reported once each time the damage goes from none to some, and read back as a region:
    // an event for every rectangle drawn would flood the connection on a busy screen.
    xcb_damage_create(connection, damage_, root, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
    xcb_xfixes_create_region(connection, region_, 0, nullptr);
    if (watchPointer_) {
        xcb_xfixes_select_cursor_input(connection, root,
                                       XCB_XFIXES_CURSOR_NOTIFY_MASK_DISPLAY_CURSOR);
    }
    xcb_flush(connection);
    damageAvailable_ = !xcb_connection_has_error(connection);
}

X11ChangeWatch::~X11ChangeWatch() {
    if (damageAvailable_ && !xcb_connection_has_error(connection_)) {
        xcb_damage_destroy(connection_, damage_);
        xcb_xfixes_destroy_region(connection_, region_);
        xcb_flush(connection_);
    }
}

bool X11ChangeWatch::changed() {
    if (!damageAvailable_) {
        return true;
    }
    bool shapeChanged = false;
    const bool damaged = readEvents(shapeChanged);
    // Every check runs each time, so what it read is not reported again on the next call.
    const bool drawn = damaged && damageTouchesArea();
    const bool pointer = watchPointer_ && pointerChanged(shapeChanged);
    const bool first = std::exchange(first_, false);
    return first || drawn || pointer;
}

void X11ChangeWatch::pointerDrawn(const DrawnPointer& pointer) {
    pointer_ = pointer;
}

bool X11ChangeWatch::readEvents(bool& shapeChanged) {
    bool damaged = false;
    while (const MallocPtr<xcb_generic_event_t> event{xcb_poll_for_event(connection_)}) {
        const uint8_t type = event->response_type & 0x7F;
        if (type == damageEvent_ + XCB_DAMAGE_NOTIFY) {
            damaged = true;
        } else if (type == xfixesEvent_ + XCB_XFIXES_CURSOR_NOTIFY) {
            shapeChanged = true;
        }
        // Errors of requests nobody waits for also arrive here; the grab reports a lost display.
    }
    return damaged;
}

bool X11ChangeWatch::damageTouchesArea() {
    // Moves the whole damage into the region and clears it, so the next drawing anywhere is
    // reported again; only the part inside the area matters.
    xcb_damage_subtract(connection_, damage_, XCB_NONE, region_);
    const MallocPtr<xcb_xfixes_fetch_region_reply_t> reply(xcb_xfixes_fetch_region_reply(
        connection_, xcb_xfixes_fetch_region(connection_, region_), nullptr));
    if (!reply) {
        return true;  // can't tell: better a frame too many than a change missed
    }
    const xcb_rectangle_t& extents = reply->extents;
    if (!overlaps(area_, extents.x, extents.y, extents.width, extents.height)) {
        return false;
    }
    const xcb_rectangle_t* rectangles = xcb_xfixes_fetch_region_rectangles(reply.get());
    const int count = xcb_xfixes_fetch_region_rectangles_length(reply.get());
    return std::any_of(rectangles, rectangles + count, [this](const xcb_rectangle_t& r) {
        return overlaps(area_, r.x, r.y, r.width, r.height);
    });
}

bool X11ChangeWatch::pointerChanged(bool shapeChanged) {
    const MallocPtr<xcb_query_pointer_reply_t> reply(
        xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root_), nullptr));
    if (!reply) {
        return true;
    }
    const bool moved = reply->root_x != pointer_.x || reply->root_y != pointer_.y;
    if (!moved && !shapeChanged) {
        return false;
    }
    // Both where it was drawn and where it is now: leaving the area changes it too.
    return pointerTouchesArea(pointer_.x, pointer_.y) ||
           pointerTouchesArea(reply->root_x, reply->root_y);
}

bool X11ChangeWatch::pointerTouchesArea(int x, int y) const {
    const bool known = pointer_.width > 0 && pointer_.height > 0;
    const int width = known ? pointer_.width : kUnknownPointerSize;
    const int height = known ? pointer_.height : kUnknownPointerSize;
    const int hotX = known ? pointer_.hotX : kUnknownPointerSize / 2;
    const int hotY = known ? pointer_.hotY : kUnknownPointerSize / 2;
    return overlaps(area_, x - hotX, y - hotY, width, height);
}

}  // namespace pictavo::recorder
