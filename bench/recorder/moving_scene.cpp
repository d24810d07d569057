/*
 * Draws a test picture on the X display from a forked child process until the parent ends it. The
 * constructor forks, and the child enters a loop that opens its own X connection, puts up the
 * starting picture where the scene has one, then draws a step, flushes and sleeps. What moves
 * follows from the step counter alone, and the random generators have fixed seeds, so runs can be
 * compared. Parent and child share nothing afterwards but the process id, which the destructor
 * uses to end the child and wait for it.
 */
#include "moving_scene.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <random>
#include <thread>
#include <vector>

namespace pictavo::bench {
namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr int kVideoX = 320;
constexpr int kVideoY = 180;
constexpr int kVideoWidth = 1280;
constexpr int kVideoHeight = 720;
// Rows per request: a whole picture would pass the server's request size limit.
constexpr int kRowsPerRequest = 60;

struct Canvas {
    xcb_connection_t* connection = nullptr;
    xcb_window_t window = 0;
    xcb_gcontext_t gc = 0;
    uint8_t depth = 24;
};

Canvas openCanvas() {
    Canvas canvas;
    canvas.connection = xcb_connect(nullptr, nullptr);
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(canvas.connection)).data;
    // An image put into the window must have the window's depth, which is copied from the root.
    canvas.depth = screen->root_depth;
    canvas.window = xcb_generate_id(canvas.connection);
    // Values go in the order of their mask bits: background first, then override-redirect, which
    // keeps a window manager from moving or framing the window.
    const uint32_t values[] = {screen->black_pixel, 1};
    xcb_create_window(canvas.connection, XCB_COPY_FROM_PARENT, canvas.window, screen->root, 0, 0,
                      kWidth, kHeight, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
    xcb_map_window(canvas.connection, canvas.window);
    canvas.gc = xcb_generate_id(canvas.connection);
    xcb_create_gc(canvas.connection, canvas.gc, canvas.window, 0, nullptr);
    return canvas;
}

// The stride counts pixels, not bytes, and may exceed the width, as for the video. Rows are
// therefore packed into a band first, since the request expects them adjacent. 720 rows make 12
// requests.
void putPixels(const Canvas& canvas, const uint32_t* pixels, int stride, int x, int y, int width,
               int height) {
    for (int row = 0; row < height; row += kRowsPerRequest) {
        const int rows = std::min(kRowsPerRequest, height - row);
        std::vector<uint32_t> band(static_cast<size_t>(width) * rows);
        for (int r = 0; r < rows; ++r) {
            std::copy_n(pixels + static_cast<ptrdiff_t>(row + r) * stride, width,
                        band.begin() + static_cast<ptrdiff_t>(r) * width);
        }
        xcb_put_image(canvas.connection, XCB_IMAGE_FORMAT_Z_PIXMAP, canvas.window, canvas.gc,
                      static_cast<uint16_t>(width), static_cast<uint16_t>(rows),
                      static_cast<int16_t>(x), static_cast<int16_t>(y + row), 0, canvas.depth,
                      static_cast<uint32_t>(band.size() * 4),
                      reinterpret_cast<const uint8_t*>(band.data()));
    }
}

// Light windows with lines of text on a mid-grey desktop, as a real desktop has: words of
// glyphs taken from a small set of 6 x 9 patterns, so they repeat as letters do.
std::vector<uint32_t> desktop() {
    std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight, 0x506070);
    std::mt19937 random(11);
    std::vector<uint64_t> glyphs(40);
    for (uint64_t& glyph : glyphs) {
        // 54 bits, one for each pixel of a 6 x 9 glyph.
        glyph = (static_cast<uint64_t>(random()) << 32 | random()) & 0x3FFFFFFFFFFFFFull;
    }
    // Three columns and two rows: window 4 has its corner at 660, 560 and ends at 1260, 1060,
    // inside the screen.
    for (int window = 0; window < 6; ++window) {
        const int left = (window % 3) * 640 + 20;
        const int top = (window / 3) * 540 + 20;
        for (int y = top; y < top + 500; ++y) {
            std::fill_n(pixels.begin() + static_cast<ptrdiff_t>(y) * kWidth + left, 600, 0xF4F4F0u);
        }
        for (int line = top + 40; line + 9 < top + 490; line += 16) {
            // At most left + 579, so text stays inside the 600 pixel window.
            const int end = left + 200 + static_cast<int>(random() % 380);
            for (int x = left + 12; x + 6 < end; x += 7) {
                if (random() % 6 == 0) {
                    continue;  // a space between words
                }
                const uint64_t glyph = glyphs[random() % glyphs.size()];
                for (int bit = 0; bit < 54; ++bit) {
                    if (glyph >> bit & 1) {
                        // Bit 20 lands in row 3, column 2 of the glyph.
                        pixels[static_cast<size_t>(line + bit / 6) * kWidth + x + bit % 6] =
                            0x202428;
                    }
                }
            }
        }
    }
    return pixels;
}

// Twice the video's width of smooth colour and fine detail; the video shows a window of it
// that slides along, so most of the picture moves in every frame.
std::vector<uint32_t> videoStrip() {
    constexpr int width = kVideoWidth * 2;
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * kVideoHeight);
    std::mt19937 random(5);
    for (int y = 0; y < kVideoHeight; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint32_t grain = random() % 24;
            // The mask keeps a sum above 255 out of the next channel: 254 + 23 wraps to 21.
            const uint32_t r = (x * 255 / width + grain) & 0xFF;
            const uint32_t g = (y * 255 / kVideoHeight + grain) & 0xFF;
            const uint32_t b = (((x / 80 + y / 80) % 2) * 120 + grain) & 0xFF;
            pixels[static_cast<size_t>(y) * width + x] = r << 16 | g << 8 | b;
        }
    }
    return pixels;
}

void paintBands(const Canvas& canvas, int step) {
    for (int band = 0; band < 24; ++band) {
        const uint32_t colour = static_cast<uint32_t>((band * 40 + step * 7) % 256) << 16 |
                                static_cast<uint32_t>((band * 90 + step * 3) % 256) << 8 |
                                static_cast<uint32_t>((step * 5) % 256);
        xcb_change_gc(canvas.connection, canvas.gc, XCB_GC_FOREGROUND, &colour);
        // Band 23 starts at row 1075 in step 10 and, wrapped, at row 3 in step 12.
        const int16_t y = static_cast<int16_t>((band * 45 + step * 4) % kHeight);
        const xcb_rectangle_t rect{0, y, kWidth, 45};
        xcb_poly_fill_rectangle(canvas.connection, canvas.window, canvas.gc, 1, &rect);
    }
}

void paintBox(const Canvas& canvas, int step) {
    // The shade changes with each step, so the whole box changes, not just its edges.
    const uint32_t colour = 0x00E0A020u + static_cast<uint32_t>(step % 64);
    xcb_change_gc(canvas.connection, canvas.gc, XCB_GC_FOREGROUND, &colour);
    // The left edge runs from 0 to 1494 and starts over after 250 steps, so the box stays on
    // screen.
    const xcb_rectangle_t box{static_cast<int16_t>((step * 6) % 1500), 300, 400, 300};
    xcb_poly_fill_rectangle(canvas.connection, canvas.window, canvas.gc, 1, &box);
}

// Must not return: the child would carry on with the caller's code as a second copy of the
// program.
[[noreturn]] void paint(Scene scene) {
    const Canvas canvas = openCanvas();
    if (scene != Scene::Busy) {
        putPixels(canvas, desktop().data(), kWidth, 0, 0, kWidth, kHeight);
    }
    const std::vector<uint32_t> strip =
        scene == Scene::Video ? videoStrip() : std::vector<uint32_t>{};
    // The pause comes on top of the drawing time, so these are upper limits of about 30 and 100
    // steps a second.
    const auto period = std::chrono::milliseconds(scene == Scene::Video ? 33 : 10);
    for (int step = 0;; ++step) {
        if (scene == Scene::Busy) {
            paintBands(canvas, step);
        } else if (scene == Scene::Box) {
            paintBox(canvas, step);
        } else if (scene == Scene::Video) {
            // The offset peaks at 1272, and 1272 + 1280 = 2552 stays within the strip's 2560
            // pixels per row.
            const int offset = (step * 8) % kVideoWidth;
            putPixels(canvas, strip.data() + offset, kVideoWidth * 2, kVideoX, kVideoY, kVideoWidth,
                      kVideoHeight);
        }
        // Requests wait in xcb's buffer until flushed; the still desktop also needs this to
        // appear.
        xcb_flush(canvas.connection);
        std::this_thread::sleep_for(period);
    }
}

}  // namespace

const char* sceneName(Scene scene) {
    switch (scene) {
        case Scene::Still:
            return "still";
        case Scene::Box:
            return "box";
        case Scene::Video:
            return "video";
        case Scene::Busy:
            return "busy";
    }
    return "";
}

// Returns in the parent without waiting for the first picture, so callers must allow time for it.
// If the fork fails, no scene is shown.
MovingScene::MovingScene(Scene scene) : painter_(::fork()) {
    if (painter_ == 0) {
        paint(scene);
    }
}

MovingScene::~MovingScene() {
    // The check matters after a failed fork: kill with -1 would signal every process the user may
    // signal. Waiting reaps the child, so it is gone before a next scene starts.
    if (painter_ > 0) {
        ::kill(painter_, SIGTERM);
        int status = 0;
        ::waitpid(painter_, &status, 0);
    }
}

}  // namespace pictavo::bench
