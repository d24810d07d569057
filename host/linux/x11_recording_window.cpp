#include "host/linux/x11_recording_window.h"

#include <QtGui/qguiapplication_platform.h>
#include <QApplication>
#include <QBackingStore>
#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include "core/util/log.h"
#include "core/util/malloc_ptr.h"
#include "host/linux/painted_area.h"
#include "host/linux/x11_client.h"
#include "host/linux/x11_compositor.h"

namespace pictavo {
namespace {

using x11::qtConnection;
using x11::rootOf;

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

// Qt's connection talks to one X screen: the default one of the display it opened.
int defaultScreenNumber() {
    const QByteArray display = qgetenv("DISPLAY");
    const int dot = display.lastIndexOf('.');
    const int colon = display.lastIndexOf(':');
    return dot > colon ? display.mid(dot + 1).toInt() : 0;
}

// What the window shows now, in device pixels with alpha: the backing store it was just painted
// into, or a fresh rendering where the backing store is not an image.
QImage shownImage(QWidget& window) {
    if (QBackingStore* store = window.backingStore()) {
        QPaintDevice* device = store->paintDevice();
        if (device && device->devType() == QInternal::Image) {
            return *static_cast<QImage*>(device);  // shared, read before the next paint
        }
    }
    return window.grab().toImage();
}

}  // namespace

X11RecordingWindow::X11RecordingWindow(QWidget& window) : window_(&window) {
    window.installEventFilter(this);
    ticker_.setInterval(500);
    connect(&ticker_, &QTimer::timeout, this, &X11RecordingWindow::tick);
    // Right after the paint that asked for it, so the desktop shows where a mark just went.
    reshape_.setSingleShot(true);
    reshape_.setInterval(0);
    connect(&reshape_, &QTimer::timeout, this, &X11RecordingWindow::applyContentShape);
}

X11RecordingWindow::~X11RecordingWindow() {
    if (active_) {
        end();
    }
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
    if (enabled && !active_) {
        begin();
    } else if (!enabled && active_) {
        end();
    }
    shaped_ = enabled && !captureAll;
    captureAll_ = enabled && captureAll;
    rects_ = shaped_ ? rects : std::vector<recorder::LogicalRect>{};
    applyInputRegion();
    updatePointerGrab();
}

void X11RecordingWindow::begin() {
    active_ = true;
    setOverrideRedirect(true);
    xcb_connection_t* connection = qtConnection();
    shapedToContent_ =
        connection && window_ && !compositorRunning(connection, defaultScreenNumber());
    watchRepaints();
    applyContentShape();
    ticker_.start();
}

void X11RecordingWindow::end() {
    active_ = false;
    ticker_.stop();
    reshape_.stop();
    releasePointer();
    if (shapedToContent_) {
        shapedToContent_ = false;
        clearContentShape();
    }
    setOverrideRedirect(false);
}

void X11RecordingWindow::tick() {
    xcb_connection_t* connection = qtConnection();
    if (!active_ || !window_ || !connection) {
        return;
    }
    // A compositor started or ended during the recording.
    const bool composited = compositorRunning(connection, defaultScreenNumber());
    if (composited == shapedToContent_) {
        shapedToContent_ = !composited;
        if (shapedToContent_) {
            applyContentShape();
        } else {
            clearContentShape();
        }
    }
    // Nothing keeps an unmanaged window above the windows the user raises; an open menu of
    // ours stays above it, though.
    if (window_->isVisible() && !QApplication::activePopupWidget()) {
        window_->raise();
    }
    // A grab another client held may be free now, and the server ends ours when the window is
    // unmapped; asking again for a grab we hold only renews it.
    pointerGrabbed_ = false;
    updatePointerGrab();
}

void X11RecordingWindow::setOverrideRedirect(bool on) {
    if (!window_) {
        return;
    }
    QWidget& window = *window_;
    const bool bypassing = window.windowFlags().testFlag(Qt::BypassWindowManagerHint);
    if (on == bypassing || (!on && !savedFlags_)) {
        return;  // already so, or made so by someone else
    }
    // The server reads override-redirect when the window is mapped: changing the flags hides
    // the window, and it is shown again.
    const bool visible = window.isVisible();
    if (on) {
        savedFlags_ = window.windowFlags();
        window.setWindowFlags(window.windowFlags() | Qt::BypassWindowManagerHint);
    } else {
        savedFlags_.reset();
        window.setWindowFlags(window.windowFlags() & ~Qt::BypassWindowManagerHint);
    }
    // A new native window: the old one keeps the window manager's repaint handshake, which an
    // unmanaged window never completes, so it would stop repainting.
    if (QWindow* handle = window.windowHandle()) {
        handle->destroy();
    }
    if (visible) {
        window.show();
        window.raise();
        // No window manager gives an unmanaged window the keyboard; it asks for it itself.
        window.activateWindow();
    }
}

bool X11RecordingWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::WinIdChange) {
        applyInputRegion();
        watchRepaints();
        if (shapedToContent_) {
            reshape_.start();
        }
    } else if (window_ && (watched == window_ || watched == window_->windowHandle()) &&
               event->type() == QEvent::UpdateRequest && shapedToContent_ && active_) {
        // The window is about to repaint what changed (Qt asks the widget or its native window,
        // depending on the version).
        reshape_.start();
    }
    return QObject::eventFilter(watched, event);
}

void X11RecordingWindow::watchRepaints() {
    QWindow* handle = window_ ? window_->windowHandle() : nullptr;
    if (handle != watchedHandle_) {
        if (watchedHandle_) {
            watchedHandle_->removeEventFilter(this);
        }
        watchedHandle_ = handle;
        if (handle) {
            handle->installEventFilter(this);
        }
    }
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

void X11RecordingWindow::applyContentShape() {
    xcb_connection_t* connection = qtConnection();
    if (!connection || !window_ || !active_ || !shapedToContent_) {
        return;
    }
    const QImage shown = shownImage(*window_);
    const std::vector<QRect> painted = paintedArea(shown);
    qCDebug(logX11, "recording window shaped to %zu rectangles of a %dx%d picture (format %d)",
            painted.size(), shown.width(), shown.height(), static_cast<int>(shown.format()));
    std::vector<xcb_rectangle_t> rectangles;
    rectangles.reserve(painted.size());
    for (const QRect& rect : painted) {
        rectangles.push_back(xcb_rectangle_t{
            clamped<std::int16_t>(rect.x()), clamped<std::int16_t>(rect.y()),
            clamped<std::uint16_t>(rect.width()), clamped<std::uint16_t>(rect.height())});
    }
    xcb_shape_rectangles(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING,
                         XCB_CLIP_ORDERING_UNSORTED, static_cast<xcb_window_t>(window_->winId()), 0,
                         0, static_cast<std::uint32_t>(rectangles.size()), rectangles.data());
    xcb_flush(connection);
}

void X11RecordingWindow::clearContentShape() const {
    xcb_connection_t* connection = qtConnection();
    if (!connection || !window_) {
        return;
    }
    xcb_shape_mask(connection, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING,
                   static_cast<xcb_window_t>(window_->winId()), 0, 0, XCB_NONE);
    xcb_flush(connection);
}

void X11RecordingWindow::updatePointerGrab() {
    xcb_connection_t* connection = qtConnection();
    const bool wanted =
        active_ && shapedToContent_ && captureAll_ && window_ && window_->isVisible() && connection;
    if (!wanted) {
        releasePointer();
        return;
    }
    if (pointerGrabbed_) {
        return;
    }
    // Events over the window's own shape (its controls) go where they always go; everywhere else
    // they come to the window, whose drawing surface lies over the area.
    constexpr std::uint16_t kEvents = XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                                      XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_ENTER_WINDOW |
                                      XCB_EVENT_MASK_LEAVE_WINDOW;
    const auto cookie = xcb_grab_pointer(connection, 1, static_cast<xcb_window_t>(window_->winId()),
                                         kEvents, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC,
                                         XCB_NONE, XCB_NONE, XCB_CURRENT_TIME);
    const MallocPtr<xcb_grab_pointer_reply_t> reply(
        xcb_grab_pointer_reply(connection, cookie, nullptr));
    pointerGrabbed_ = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
}

void X11RecordingWindow::releasePointer() {
    if (!pointerGrabbed_) {
        return;
    }
    pointerGrabbed_ = false;
    if (xcb_connection_t* connection = qtConnection()) {
        xcb_ungrab_pointer(connection, XCB_CURRENT_TIME);
        xcb_flush(connection);
    }
}

}  // namespace pictavo
