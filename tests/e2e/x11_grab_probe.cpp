// Another X client, for the end-to-end tests: tells whether a key combination is free to grab
// on the root window, or holds it until killed.
//   x11_grab_probe try  KEYCODE MODMASK   exit 0 when free, 3 when another client holds it
//   x11_grab_probe hold KEYCODE MODMASK   prints "held" once the grab is in place, then waits
#include <xcb/xcb.h>

#include <unistd.h>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

struct Connection {
    xcb_connection_t* c;
    ~Connection() { xcb_disconnect(c); }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 || (std::strcmp(argv[1], "try") != 0 && std::strcmp(argv[1], "hold") != 0)) {
        std::fprintf(stderr, "usage: x11_grab_probe try|hold KEYCODE MODMASK\n");
        return 2;
    }
    const auto keycode = static_cast<xcb_keycode_t>(std::atoi(argv[2]));
    const auto modifiers = static_cast<std::uint16_t>(std::atoi(argv[3]));
    Connection connection{xcb_connect(nullptr, nullptr)};
    if (xcb_connection_has_error(connection.c)) {
        std::fprintf(stderr, "x11_grab_probe: cannot connect to the X server\n");
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection.c)).data->root;
    const xcb_void_cookie_t cookie = xcb_grab_key_checked(connection.c, 1, root, modifiers, keycode,
                                                          XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    const std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> error(
        xcb_request_check(connection.c, cookie), &std::free);
    if (error) {
        return error->error_code == XCB_ACCESS ? 3 : 2;
    }
    if (std::strcmp(argv[1], "try") == 0) {
        return 0;
    }
    std::printf("held\n");
    std::fflush(stdout);
    while (true) {
        pause();
    }
}
