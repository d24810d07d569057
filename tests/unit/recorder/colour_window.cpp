/*
 * Shows a window of one colour over xcb and, with ColourCycle, repaints it from a thread. Each
 * change ends in sync(), so the server has handled it when the call returns. The cycle keeps only
 * a reference to its window, which must outlive it.
 */
#include "colour_window.h"

#include <chrono>
#include <cstdlib>
#include <thread>

namespace pictavo::recorder_test {

ColourWindow::ColourWindow(int x, int y, int width, int height, uint32_t rgb) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        // A failed connection must be released too; connection_ stays null, so ok() is false and
        // the destructor does nothing.
        xcb_disconnect(connection);
        return;
    }
    connection_ = connection;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    window_ = xcb_generate_id(connection_);
    // The values must follow the order of the mask bits: background first, then override-redirect.
    const uint32_t values[] = {rgb, 1};
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, screen->root,
                      static_cast<int16_t>(x), static_cast<int16_t>(y),
                      static_cast<uint16_t>(width), static_cast<uint16_t>(height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(connection_, window_);
    sync();
    // Let the server expose and paint it before anyone grabs it.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
}

ColourWindow::~ColourWindow() {
    if (connection_ != nullptr) {
        xcb_destroy_window(connection_, window_);
        sync();
        xcb_disconnect(connection_);
    }
}

void ColourWindow::fill(uint32_t rgb) {
    xcb_change_window_attributes(connection_, window_, XCB_CW_BACK_PIXEL, &rgb);
    // A new background isn't painted by itself; clearing does it, and zero width and height reach
    // to the window's edges.
    xcb_clear_area(connection_, 0, window_, 0, 0, 0, 0);
    sync();
}

void ColourWindow::sync() {
    // Waiting for a reply flushes the buffered requests and returns after the server has processed
    // them.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
}

ColourCycle::ColourCycle(ColourWindow& window, std::vector<uint32_t> colours,
                         std::chrono::milliseconds period)
    : thread_([this, &window, colours = std::move(colours), period] {
          for (size_t next = 0; !stop_; ++next) {
              // The list must not be empty, since the index is taken modulo its size.
              window.fill(colours[next % colours.size()]);
              std::this_thread::sleep_for(period);
          }
      }) {}

ColourCycle::~ColourCycle() {
    stop_ = true;
    thread_.join();
}

}  // namespace pictavo::recorder_test
