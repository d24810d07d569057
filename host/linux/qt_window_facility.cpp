/*
 * Drives one top-level widget through Qt, and uses Qt's xcb connection for the task-bar state and
 * for asking the server whether the window is still on screen. Setters apply a change at once and,
 * where it has to last, also store it; the event filter on the widget then uses the stored values
 * again, filling the background at a paint, refusing a close and restoring the skip states at a
 * show. Title-bar and on-top changes meet in applyFlags. Where there is no xcb connection or no
 * native window, the X11 helpers return without effect.
 */
#include "host/linux/qt_window_facility.h"

#include <QtGui/qguiapplication_platform.h>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include <xcb/xcb.h>

#include "core/util/log.h"
#include "core/util/malloc_ptr.h"
#include "host/linux/x11_client.h"

namespace pictavo {
namespace {

// The hints that setTitleBarStyle clears before it sets new ones. A flag outside this mask, such
// as Qt::WindowStaysOnTopHint, survives a change of style.
constexpr Qt::WindowFlags kTitleBarFlags =
    Qt::FramelessWindowHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
    Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
    Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint | Qt::WindowShadeButtonHint |
    Qt::WindowFullscreenButtonHint;
// What Qt gives a plain Qt::Window when it creates it.
constexpr Qt::WindowFlags kDefaultTitleBar =
    Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
    Qt::WindowCloseButtonHint | Qt::WindowFullscreenButtonHint;

// EWMH _NET_WM_STATE actions.
constexpr std::uint32_t kStateRemove = 0;
constexpr std::uint32_t kStateAdd = 1;
// The EWMH source indication for a normal application, sent as the fourth value of the message.
constexpr std::uint32_t kSourceApplication = 1;

using x11::qtConnection;

struct SkipAtoms {
    xcb_atom_t state = XCB_ATOM_NONE;
    xcb_atom_t skipTaskbar = XCB_ATOM_NONE;
    xcb_atom_t skipPager = XCB_ATOM_NONE;
};

// The 0 lets the server create an atom that does not exist yet, so a missing name is no error. The
// length goes along because a string_view need not end in a null byte.
xcb_intern_atom_cookie_t requestAtom(xcb_connection_t* connection, std::string_view name) {
    return xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data());
}

SkipAtoms skipAtoms(xcb_connection_t* connection) {
    // Asked together, answered together: one round trip.
    const auto state = requestAtom(connection, "_NET_WM_STATE");
    const auto taskbar = requestAtom(connection, "_NET_WM_STATE_SKIP_TASKBAR");
    const auto pager = requestAtom(connection, "_NET_WM_STATE_SKIP_PAGER");
    SkipAtoms atoms;
    // A failed request leaves XCB_ATOM_NONE in its field, and its error is dropped. Callers give
    // up when the state atom is missing.
    for (auto [cookie, target] :
         {std::pair{state, &atoms.state}, std::pair{taskbar, &atoms.skipTaskbar},
          std::pair{pager, &atoms.skipPager}}) {
        MallocPtr<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(connection, cookie, nullptr));
        *target = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
    return atoms;
}

}  // namespace

// The frameless hint is left out of the remembered title bar, so the normal style gives a title
// bar even to a window that began without one.
QtWindowFacility::QtWindowFacility(QWidget& window)
    : window_(window),
      normalTitleBar_(window.windowFlags() & kTitleBarFlags & ~Qt::FramelessWindowHint) {
    // Without Qt::CustomizeWindowHint Qt chooses the hints itself when it creates the window, so
    // the flags read here may not name them yet.
    if (!(normalTitleBar_ & Qt::CustomizeWindowHint)) {
        normalTitleBar_ = kDefaultTitleBar;
    }
    if (!window_.testAttribute(Qt::WA_WState_Created)) {
        // An alpha channel, and still the background of the palette's window colour (which
        // the translucent attribute alone would leave unpainted).
        window_.setAttribute(Qt::WA_TranslucentBackground);
        // Has to come second: setting the translucent attribute switches this one on as well.
        window_.setAttribute(Qt::WA_NoSystemBackground, false);
    }
    window_.installEventFilter(this);
}

QtWindowFacility::~QtWindowFacility() {
    // The window is held by reference, so it must still exist when the facility is destroyed.
    window_.removeEventFilter(this);
}

Task<void> QtWindowFacility::ensureInitialized() {
    window_.setAttribute(Qt::WA_QuitOnClose, false);
    co_return;
}

// The parameters are taken by value because the coroutine may be suspended and go on after the
// caller's own objects are gone. Nothing here shows the window; that is left to the ready
// callback.
Task<void> QtWindowFacility::waitUntilReadyToShow(WindowOptions options,
                                                  std::function<Task<void>()> ready) {
    co_await setTitleBarStyle(options.titleBarStyle, options.windowButtonVisible);
    constexpr Qt::WindowStates kSpecialStates =
        Qt::WindowFullScreen | Qt::WindowMaximized | Qt::WindowMinimized;
    // Cleared before the size and position are set, which a maximised or full-screen window would
    // not take on.
    if (window_.windowState() & kSpecialStates) {
        window_.setWindowState(window_.windowState() & ~kSpecialStates);
    }
    if (options.size.width > 0 && options.size.height > 0) {
        co_await setSize(options.size);
    }
    // Comes after the title bar and the size, since the frame that gets centred depends on both.
    if (options.center) {
        co_await center();
    }
    // Stored before the callback runs, so that a show from there already finds the wanted state in
    // the event filter.
    co_await setSkipTaskbar(options.skipTaskbar);
    if (!options.title.empty()) {
        window_.setWindowTitle(QString::fromStdString(options.title));
    }
    if (ready) {
        co_await ready();
    }
}

Task<void> QtWindowFacility::show() {
    // Qt counts a minimised window as visible, so show alone would not bring it back.
    if (window_.isMinimized()) {
        window_.setWindowState((window_.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    }
    window_.show();
    window_.raise();
    window_.activateWindow();
    co_return;
}

Task<void> QtWindowFacility::hide() {
    window_.hide();
    co_return;
}

Task<void> QtWindowFacility::focus() {
    window_.raise();
    window_.activateWindow();
    co_return;
}

Task<bool> QtWindowFacility::isVisible() {
    // The server is asked, at the cost of blocking round trips, only when Qt already calls the
    // window hidden.
    co_return window_.isVisible() || shownOnServer();
}

bool QtWindowFacility::shownOnServer() const {
    xcb_connection_t* connection = qtConnection();
    // Unlike winId, internalWinId does not create a native window; it gives 0 when there is none.
    auto window = static_cast<xcb_window_t>(window_.internalWinId());
    if (!connection || window == 0) {
        return false;
    }
    // Up from the window to the root's child: a reparenting window manager's frame stays
    // mapped until it has handled the unmap, and the frame is what a grab would catch.
    for (int depth = 0; depth < 8; ++depth) {
        const MallocPtr<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(
                connection, xcb_get_window_attributes(connection, window), nullptr));
        // Viewable means mapped with all ancestors mapped. A client already unmapped inside a
        // frame still on screen fails here at first, then its parent, the frame, passes on the
        // next round.
        if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE) {
            return true;
        }
        const MallocPtr<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr));
        // The climb must stop below the root, which is itself viewable: asking it would report a
        // hidden window as shown. A window that is gone gives no reply and counts as hidden.
        if (!tree || tree->parent == tree->root || tree->parent == XCB_WINDOW_NONE) {
            return false;
        }
        window = tree->parent;
    }
    return false;
}

Task<void> QtWindowFacility::setSize(WindowSize size) {
    window_.resize(std::max(1, size.width), std::max(1, size.height));
    co_return;
}

QSize QtWindowFacility::frameSizeEstimate() {
    const bool frameless = window_.windowFlags() & Qt::FramelessWindowHint;
    if (frameless) {
        return window_.size();
    }
    if (window_.isVisible()) {
        const QRect frame = window_.frameGeometry();
        const QRect client = window_.geometry();
        const QMargins margins(client.left() - frame.left(), client.top() - frame.top(),
                               frame.right() - client.right(), frame.bottom() - client.bottom());
        // Zero margins are not stored, so the last real frame stays available. After one of 1 px
        // at the sides and bottom and 30 px at the top, a hidden 400 x 300 window is estimated at
        // 402 x 331.
        if (!margins.isNull()) {
            frameMargins_ = margins;
        }
    }
    return window_.size().grownBy(frameMargins_);
}

Task<void> QtWindowFacility::center() {
    QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen) {
        // The pointer can be at a point that no screen covers.
        screen = QGuiApplication::primaryScreen();
    }
    if (!screen) {
        co_return;
    }
    // For an area of 1920 x 1053 at (0, 27) and a frame of 802 x 631 the corner is at x = 1118 / 2
    // = 559 and y = 27 + 422 / 2 = 238. A frame larger than the area sticks out on both sides.
    const QRect area = screen->availableGeometry();
    const QSize frame = frameSizeEstimate();
    // QWidget::move places the frame's top-left corner.
    window_.move(area.x() + (area.width() - frame.width()) / 2,
                 area.y() + (area.height() - frame.height()) / 2);
    co_return;
}

Task<void> QtWindowFacility::setSkipTaskbar(bool skip) {
    // Until the first call the event filter leaves the window's state alone at a show.
    skipTaskbarKnown_ = true;
    skipTaskbar_ = skip;
    if (window_.isVisible()) {
        sendSkipTaskbarMessage();
    } else {
        writeSkipTaskbarProperty();
    }
    co_return;
}

void QtWindowFacility::writeSkipTaskbarProperty() {
    xcb_connection_t* connection = qtConnection();
    const auto window = static_cast<xcb_window_t>(window_.internalWinId());
    if (!connection || window == 0) {
        return;  // written when the native window is about to be mapped
    }
    const SkipAtoms atoms = skipAtoms(connection);
    if (atoms.state == XCB_ATOM_NONE) {
        return;
    }
    std::vector<xcb_atom_t> states;
    // The limit counts units of four bytes, so up to 1024 atoms are read.
    const auto cookie =
        xcb_get_property(connection, 0, window, atoms.state, XCB_ATOM_ATOM, 0, 1024);
    MallocPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(connection, cookie, nullptr));
    if (reply && reply->format == 32 && reply->type == XCB_ATOM_ATOM) {
        const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
        // The length is in bytes: 12 bytes hold 3 atoms.
        const int count = xcb_get_property_value_length(reply.get()) / 4;
        states.assign(values, values + count);
    }
    // Both skip states are taken out before they are added again, so repeated calls make no
    // duplicates, and other states such as _NET_WM_STATE_ABOVE are kept.
    std::erase_if(states, [&](xcb_atom_t state) {
        return state == atoms.skipTaskbar || state == atoms.skipPager;
    });
    if (skipTaskbar_) {
        states.push_back(atoms.skipTaskbar);
        states.push_back(atoms.skipPager);
    }
    if (states.empty()) {
        xcb_delete_property(connection, window, atoms.state);
    } else {
        xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, atoms.state, XCB_ATOM_ATOM,
                            32, static_cast<std::uint32_t>(states.size()), states.data());
    }
    // xcb buffers requests; without the flush the change could stay in the client for a while.
    xcb_flush(connection);
}

void QtWindowFacility::sendSkipTaskbarMessage() {
    xcb_connection_t* connection = qtConnection();
    const auto window = static_cast<xcb_window_t>(window_.internalWinId());
    if (!connection || window == 0) {
        return;
    }
    const SkipAtoms atoms = skipAtoms(connection);
    if (atoms.state == XCB_ATOM_NONE) {
        return;
    }
    // One message can change two states, so the task bar and the pager are switched together.
    x11::sendToWindowManager(connection, window, atoms.state,
                             {skipTaskbar_ ? kStateAdd : kStateRemove, atoms.skipTaskbar,
                              atoms.skipPager, kSourceApplication, 0});
    xcb_flush(connection);
}

Task<void> QtWindowFacility::setTitleBarStyle(TitleBarStyle style, bool windowButtonVisible) {
    Qt::WindowFlags flags = window_.windowFlags() & ~kTitleBarFlags;
    if (style == TitleBarStyle::hidden) {
        flags |= Qt::FramelessWindowHint;
    } else if (windowButtonVisible) {
        flags |= normalTitleBar_;
    } else {
        // Qt::CustomizeWindowHint turns Qt's default hints off, which leaves the title without
        // buttons.
        flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    }
    applyFlags(flags);
    co_return;
}

Task<void> QtWindowFacility::setAlwaysOnTop(bool onTop) {
    applyFlags(onTop ? window_.windowFlags() | Qt::WindowStaysOnTopHint
                     : window_.windowFlags() & ~Qt::WindowStaysOnTopHint);
    co_return;
}

void QtWindowFacility::applyFlags(Qt::WindowFlags flags) {
    if (flags == window_.windowFlags()) {
        return;
    }
    QWindow* handle = window_.windowHandle();
    // A QWindow can exist before its platform window does, so both are checked.
    if (handle && handle->handle()) {
        // The native window takes the new hints as it is, shown or not.
        window_.overrideWindowFlags(flags);
        // overrideWindowFlags changes only what the widget records; this passes the hints to the
        // native window. Leaving out either would let the two disagree.
        handle->setFlags(flags);
    } else {
        window_.setWindowFlags(flags);  // nothing native yet: nothing to unmap
    }
}

Task<void> QtWindowFacility::setBackgroundColor(std::uint32_t argb) {
    // fromRgba keeps the alpha, which the QColor constructor taking a QRgb would ignore.
    background_ = QColor::fromRgba(argb);
    QPalette palette = window_.palette();
    palette.setColor(QPalette::Window, *background_);
    window_.setPalette(palette);
    // A top-level window copies the palette's window colour into its backing store, alpha
    // and all; the auto-fill would paint it a second time over that.
    window_.setAutoFillBackground(false);
    window_.update();
    co_return;
}

Task<void> QtWindowFacility::setPreventClose(bool prevent) {
    preventClose_ = prevent;
    co_return;
}

void QtWindowFacility::setCloseHandler(std::function<void()> onClose) {
    onClose_ = std::move(onClose);
}

bool QtWindowFacility::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &window_) {
        return false;
    }
    if (event->type() == QEvent::Paint && background_) {
        // Runs before the window's own painting, inside its paint event.
        QPainter painter(&window_);
        // Source mode replaces the pixels, alpha included. With the default mode a fully
        // transparent colour would change nothing and leave the palette's paint in place.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(static_cast<QPaintEvent*>(event)->rect(), *background_);
        return false;
    }
    if (event->type() == QEvent::Close && preventClose_) {
        // Close events start out accepted, so ignoring is what tells Qt of the refusal; returning
        // true below keeps the event from the widget's own handling. The close is refused even
        // when no handler is set.
        event->ignore();
        const auto handler = onClose_;  // may replace itself
        if (handler) {
            try {
                handler();
            } catch (const std::exception& error) {
                qCWarning(logX11, "window close handler failed: %s", error.what());
            } catch (...) {
                qCWarning(logX11, "window close handler failed");
            }
        }
        return true;
    }
    if (event->type() == QEvent::Show && !event->spontaneous() && skipTaskbarKnown_) {
        // Qt sends the show event just before it maps the native window.
        writeSkipTaskbarProperty();
        // A zero timer fires once control is back in the event loop, after the window has been
        // mapped. It is dropped if the facility is destroyed first, and it checks visibility again
        // because the window may have been hidden meanwhile.
        QTimer::singleShot(0, this, [this] {
            if (window_.isVisible()) {
                sendSkipTaskbarMessage();
            }
        });
    }
    return false;
}

}  // namespace pictavo
