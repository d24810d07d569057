#include "host/linux/x11_recording_window.h"

#include <QtGui/qguiapplication_platform.h>
#include <QEvent>
#include <QGuiApplication>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include "core/util/malloc_ptr.h"

namespace pictavo {
namespace {

// Qt's connection to the X server; null off X11.
xcb_connection_t* qtConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t rootOf(xcb_connection_t* connection) {
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

template <typename T>
T clamped(int value) {
    return static_cast<T>(
        std::clamp<int>(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

xcb_rectangle_t xRectangle(const recorder::LogicalRect& rect, double ratio) {
    const recorder::CaptureArea area = recorder::deviceArea(rect, {0, 0, ratio});
    return xcb_rectangle_t{clamped<std::int16_t>(area.x), clamped<std::int16_t>(area.y),
                           clamped<std::uint16_t>(area.width), clamped<std::uint16_t>(area.height)};
}

}  // namespace

X11RecordingWindow::X11RecordingWindow(QWidget& window) : window_(&window) {
    window.installEventFilter(this);
}

recorder::WindowPlacement X11RecordingWindow::placement() const {
    if (!window_) {
        return {};
    }
    const double ratio = window_->devicePixelRatioF();
    xcb_connection_t* connection = qtConnection();
    if (connection && window_->testAttribute(Qt::WA_WState_Created)) {
        const auto cookie = xcb_translate_coordinates(
            connection, static_cast<xcb_window_t>(window_->winId()), rootOf(connection), 0, 0);
        const MallocPtr<xcb_translate_coordinates_reply_t> reply(
            xcb_translate_coordinates_reply(connection, cookie, nullptr));
        if (reply) {
            return {reply->dst_x, reply->dst_y, ratio};
        }
    }
    const QPoint origin = window_->mapToGlobal(QPoint(0, 0)) * ratio;
    return {origin.x(), origin.y(), ratio};
}

bool X11RecordingWindow::showsOver(const recorder::CaptureArea& area) const {
    if (!window_ || !window_->isVisible() || window_->isMinimized()) {
        return false;
    }
    const recorder::WindowPlacement place = placement();
    const recorder::CaptureArea covered = recorder::deviceArea(
        {0, 0, static_cast<double>(window_->width()), static_cast<double>(window_->height())},
        place);
    return area.x >= covered.x && area.y >= covered.y &&
           area.x + area.width <= covered.x + covered.width &&
           area.y + area.height <= covered.y + covered.height;
}

void X11RecordingWindow::setInputRegion(bool enabled, bool captureAll,
                                        const std::vector<recorder::LogicalRect>& rects) {
    shaped_ = enabled && !captureAll;
    rects_ = shaped_ ? rects : std::vector<recorder::LogicalRect>{};
    applyInputRegion();
}

bool X11RecordingWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::WinIdChange && shaped_) {
        applyInputRegion();
    }
    return QObject::eventFilter(watched, event);
}

void X11RecordingWindow::applyInputRegion() const {
    xcb_connection_t* connection = qtConnection();
    if (!connection || !window_) {
        return;
    }
    const auto id = static_cast<xcb_window_t>(window_->winId());
    if (shaped_) {
        const double ratio = window_->devicePixelRatioF();
        std::vector<xcb_rectangle_t> rectangles;
        rectangles.reserve(rects_.size());
        for (const recorder::LogicalRect& rect : rects_) {
            rectangles.push_back(xRectangle(rect, ratio));
        }
        xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT,
                             XCB_CLIP_ORDERING_UNSORTED, id, 0, 0,
                             static_cast<std::uint32_t>(rectangles.size()), rectangles.data());
    } else {
        xcb_shape_mask(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_INPUT, id, 0, 0, XCB_NONE);
    }
    // A round trip, not just a flush: the server has applied the shape when this returns, so
    // the next click and any other client's question already see it.
    const MallocPtr<xcb_get_input_focus_reply_t> done(
        xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

}  // namespace pictavo
