#pragma once

// Helpers for the tests that need a real X server. They run when the binary runs on Qt's xcb
// platform, as under
//   scripts/with-x-session.sh env QT_QPA_PLATFORM=xcb <build>/tests/pictavo_host_tests
// and skip otherwise (the test main picks the offscreen platform when none is set).

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QThread>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <xcb/xcb.h>

#include "core/util/malloc_ptr.h"

namespace pictavo::test {

inline bool onX11() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

#define PICTAVO_REQUIRE_X11()                                                                  \
    do {                                                                                       \
        if (!::pictavo::test::onX11()) {                                                       \
            GTEST_SKIP() << "needs a real X server: run this binary with QT_QPA_PLATFORM=xcb " \
                            "and DISPLAY set (scripts/with-x-session.sh starts one)";          \
        }                                                                                      \
    } while (false)

#define PICTAVO_REQUIRE_TOOL(name)                                                      \
    do {                                                                                \
        if (QStandardPaths::findExecutable(QStringLiteral(name)).isEmpty()) {           \
            GTEST_SKIP() << name << " is not installed (scripts/setup.sh installs it)"; \
        }                                                                               \
    } while (false)

// Runs the Qt event loop until the condition holds or the time is up; the condition's last
// value.
template <typename Condition>
bool waitUntil(Condition condition, int timeoutMs = 3000) {
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > timeoutMs) {
            return condition();
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

// Runs the event loop for a while (to see that nothing more arrives).
inline void settle(int ms) {
    waitUntil([] { return false; }, ms);
}

// Runs a command to its end (the event loop waits meanwhile; X events queue up).
inline bool run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

inline bool xdotool(const QStringList& arguments) {
    return run(QStringLiteral("xdotool"), arguments);
}

// Another X client: its own connection to the display.
class XClient {
public:
    XClient() : connection_(xcb_connect(nullptr, nullptr)) {
        if (!xcb_connection_has_error(connection_)) {
            root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        }
    }
    ~XClient() { xcb_disconnect(connection_); }
    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    bool ok() const { return xcb_connection_has_error(connection_) == 0; }
    xcb_connection_t* connection() const { return connection_; }
    xcb_window_t root() const { return root_; }

    // The X error code of a key grab on the root window; 0 when it succeeded.
    int grabKey(std::uint8_t keycode, std::uint16_t modifiers) {
        return check(xcb_grab_key_checked(connection_, 0, root_, modifiers, keycode,
                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    }
    int ungrabKey(std::uint8_t keycode, std::uint16_t modifiers) {
        return check(xcb_ungrab_key_checked(connection_, keycode, root_, modifiers));
    }

    xcb_atom_t atom(const std::string& name) {
        const auto cookie =
            xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(name.size()), name.c_str());
        MallocPtr<xcb_intern_atom_reply_t> reply(
            xcb_intern_atom_reply(connection_, cookie, nullptr));
        return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    }

    // The 32-bit values of a window property (atoms, cardinals); empty when it is not set.
    std::vector<std::uint32_t> property(xcb_window_t window, const std::string& name) {
        const auto cookie = xcb_get_property(connection_, 0, window, atom(name),
                                             XCB_GET_PROPERTY_TYPE_ANY, 0, 1024);
        MallocPtr<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(connection_, cookie, nullptr));
        if (!reply || reply->format != 32) {
            return {};
        }
        const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
        return {values, values + xcb_get_property_value_length(reply.get()) / 4};
    }

    bool hasState(xcb_window_t window, const std::string& state) {
        const xcb_atom_t wanted = atom(state);
        for (const std::uint32_t value : property(window, "_NET_WM_STATE")) {
            if (value == wanted) {
                return true;
            }
        }
        return false;
    }

    bool isViewable(xcb_window_t window) {
        const auto cookie = xcb_get_window_attributes(connection_, window);
        MallocPtr<xcb_get_window_attributes_reply_t> reply(
            xcb_get_window_attributes_reply(connection_, cookie, nullptr));
        return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    // Asks the window to close as a window manager's close button does (WM_DELETE_WINDOW).
    void requestClose(xcb_window_t window) {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = atom("WM_PROTOCOLS");
        message.data.data32[0] = atom("WM_DELETE_WINDOW");
        message.data.data32[1] = XCB_CURRENT_TIME;
        xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&message));
        xcb_flush(connection_);
    }

private:
    int check(xcb_void_cookie_t cookie) {
        MallocPtr<xcb_generic_error_t> error(xcb_request_check(connection_, cookie));
        return error ? error->error_code : 0;
    }

    xcb_connection_t* connection_;
    xcb_window_t root_ = XCB_NONE;
};

}  // namespace pictavo::test
