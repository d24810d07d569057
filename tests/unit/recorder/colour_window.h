#pragma once

#include <xcb/xcb.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

namespace pictavo::recorder_test {

// A plain window of one colour on the test session's X server, for recordings to look at. It
// bypasses the window manager so that it sits exactly where it was put, without a frame.
class ColourWindow {
public:
    ColourWindow(int x, int y, int width, int height, uint32_t rgb);
    ~ColourWindow();
    ColourWindow(const ColourWindow&) = delete;
    ColourWindow& operator=(const ColourWindow&) = delete;

    bool ok() const { return connection_ != nullptr; }
    // Repaints it and returns once the server has done so.
    void fill(uint32_t rgb);

private:
    void sync();

    xcb_connection_t* connection_ = nullptr;
    xcb_window_t window_ = 0;
};

// Repaints a window in the given colours in turn, one every `period`, until it is destroyed:
// a screen that keeps changing.
class ColourCycle {
public:
    ColourCycle(ColourWindow& window, std::vector<uint32_t> colours,
                std::chrono::milliseconds period);
    ~ColourCycle();
    ColourCycle(const ColourCycle&) = delete;
    ColourCycle& operator=(const ColourCycle&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

}  // namespace pictavo::recorder_test
