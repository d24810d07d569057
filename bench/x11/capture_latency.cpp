// How long a user waits between pressing Ctrl+Shift+S and seeing the dimmed overlay, measured
// from outside as another X client: the keys go in through XTest, and a few pixels of the screen
// are read until they show the dimmed desktop. Run it with Pictavo already in the tray of the
// session on $DISPLAY (bench/capture_latency.sh sets that up).
//
//   capture_latency [--runs N] [--pause-ms MS] [--command CMD]
//
// It covers the desktop with a checkerboard first. Prints the first capture, the median and 90th
// percentile of the later ones, when the window manager saw a window mapped, and how long Escape
// takes to bring the desktop back. With --command, each capture runs CMD (through /bin/sh)
// instead of pressing the keys, and any change of the probed pixels counts as the overlay shown:
// that is how another tool (`flameshot gui`) is measured the same way.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using Millis = std::chrono::duration<double, std::milli>;

constexpr int kCell = 40;
constexpr std::array<std::uint32_t, 4> kCellColors{0x3366CC, 0x22AA44, 0xEECC22, 0x883399};
constexpr int kProbeSize = 4;
constexpr int kTolerance = 3;
constexpr auto kTimeout = std::chrono::seconds(10);

// Fallbacks match the usual evdev keymap of Xvfb.
constexpr xcb_keysym_t kControlL = 0xFFE3, kShiftL = 0xFFE1, kS = 0x73, kEscape = 0xFF1B;

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

std::uint32_t cellColor(int x, int y) {
    return kCellColors[(x / kCell + 2 * (y / kCell)) % kCellColors.size()];
}

// The overlay's scrim: 0x8C04141A blended over the colour.
std::uint32_t dimmed(std::uint32_t rgb) {
    const auto mix = [](std::uint32_t base, std::uint32_t dim) {
        return (base * 115 + dim * 140) / 255;
    };
    return mix(rgb >> 16 & 0xFF, 0x04) << 16 | mix(rgb >> 8 & 0xFF, 0x14) << 8 |
           mix(rgb & 0xFF, 0x1A);
}

bool near(std::uint32_t a, std::uint32_t b) {
    for (int shift : {0, 8, 16}) {
        const int da = static_cast<int>(a >> shift & 0xFF),
                  db = static_cast<int>(b >> shift & 0xFF);
        if (std::abs(da - db) > kTolerance) {
            return false;
        }
    }
    return true;
}

class Display {
public:
    Display() : connection_(xcb_connect(nullptr, nullptr)) {
        if (xcb_connection_has_error(connection_)) {
            std::fprintf(stderr, "capture_latency: cannot open the display\n");
            std::exit(1);
        }
        screen_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        const std::uint32_t events = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, screen_->root, XCB_CW_EVENT_MASK, &events);
        loadKeymap();
    }
    ~Display() { xcb_disconnect(connection_); }
    Display(const Display&) = delete;
    Display& operator=(const Display&) = delete;

    int width() const { return screen_->width_in_pixels; }
    int height() const { return screen_->height_in_pixels; }

    // The checkerboard becomes the root window's background, so it shows wherever no window is.
    void paintCheckerboard() {
        const xcb_pixmap_t pixmap = xcb_generate_id(connection_);
        xcb_create_pixmap(connection_, screen_->root_depth, pixmap, screen_->root, width(),
                          height());
        const xcb_gcontext_t gc = xcb_generate_id(connection_);
        xcb_create_gc(connection_, gc, pixmap, 0, nullptr);
        for (std::size_t color = 0; color < kCellColors.size(); ++color) {
            std::vector<xcb_rectangle_t> cells;
            for (int y = 0; y < height(); y += kCell) {
                for (int x = 0; x < width(); x += kCell) {
                    if (cellColor(x, y) == kCellColors[color]) {
                        cells.push_back({static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                                         kCell, kCell});
                    }
                }
            }
            xcb_change_gc(connection_, gc, XCB_GC_FOREGROUND, &kCellColors[color]);
            xcb_poly_fill_rectangle(connection_, pixmap, gc, cells.size(), cells.data());
        }
        xcb_change_window_attributes(connection_, screen_->root, XCB_CW_BACK_PIXMAP, &pixmap);
        xcb_clear_area(connection_, 0, screen_->root, 0, 0, 0, 0);
        xcb_free_gc(connection_, gc);
        xcb_free_pixmap(connection_, pixmap);
        sync();
    }

    void movePointer(int x, int y) {
        xcb_test_fake_input(connection_, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, screen_->root,
                            static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), 0);
        sync();
    }

    void key(xcb_keysym_t keysym, bool press) {
        xcb_test_fake_input(connection_, press ? XCB_KEY_PRESS : XCB_KEY_RELEASE, keycodeOf(keysym),
                            XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(connection_);
    }

    // Whether every pixel of the probe square at (x, y) is near `rgb`.
    bool shows(int x, int y, std::uint32_t rgb) {
        const Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(
            connection_,
            xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, screen_->root,
                          static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), kProbeSize,
                          kProbeSize, ~0u),
            nullptr));
        if (!image || xcb_get_image_data_length(image.get()) < kProbeSize * kProbeSize * 4) {
            return false;
        }
        const std::uint8_t* data = xcb_get_image_data(image.get());
        for (int i = 0; i < kProbeSize * kProbeSize; ++i) {
            std::uint32_t pixel;
            std::memcpy(&pixel, data + 4 * i, 4);
            if (!near(pixel & 0xFFFFFF, rgb)) {
                return false;
            }
        }
        return true;
    }

    // True once a top-level window was mapped since the last call.
    bool sawMap() {
        bool mapped = false;
        while (const Reply<xcb_generic_event_t> event{xcb_poll_for_event(connection_)}) {
            mapped = mapped || (event->response_type & 0x7F) == XCB_MAP_NOTIFY;
        }
        return mapped;
    }

private:
    // A round trip: everything sent before has been handled by the server.
    void sync() {
        std::free(
            xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

    void loadKeymap() {
        const xcb_setup_t* setup = xcb_get_setup(connection_);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        const Reply<xcb_get_keyboard_mapping_reply_t> map(xcb_get_keyboard_mapping_reply(
            connection_, xcb_get_keyboard_mapping(connection_, setup->min_keycode, count),
            nullptr));
        if (!map) {
            return;
        }
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
        for (int code = 0; code < count; ++code) {
            for (int level = 0; level < map->keysyms_per_keycode; ++level) {
                const xcb_keysym_t sym = syms[code * map->keysyms_per_keycode + level];
                if (!keycodes_.count(sym)) {
                    keycodes_[sym] = static_cast<xcb_keycode_t>(setup->min_keycode + code);
                }
            }
        }
    }

    xcb_keycode_t keycodeOf(xcb_keysym_t keysym) const {
        if (const auto found = keycodes_.find(keysym); found != keycodes_.end()) {
            return found->second;
        }
        switch (keysym) {
            case kControlL:
                return 37;
            case kShiftL:
                return 50;
            case kS:
                return 39;
            default:
                return 9;
        }
    }

    xcb_connection_t* connection_;
    xcb_screen_t* screen_ = nullptr;
    std::map<xcb_keysym_t, xcb_keycode_t> keycodes_;
};

struct Options {
    int runs = 30;
    int pauseMs = 2500;
    std::string command;
};

Options parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const int value = std::atoi(argv[i + 1]);
        if (name == "--command" && argv[i + 1][0] != '\0') {
            options.command = argv[i + 1];
        } else if (name == "--runs" && value > 0) {
            options.runs = value;
        } else if (name == "--pause-ms" && value >= 0) {
            options.pauseMs = value;
        } else {
            std::fprintf(stderr,
                         "usage: capture_latency [--runs N] [--pause-ms MS] [--command CMD]\n");
            std::exit(2);
        }
    }
    return options;
}

// One capture as a user makes it, then Escape.
struct Sample {
    std::optional<double> shownMs;   // press to dimmed pixels
    std::optional<double> mappedMs;  // press to the first MapNotify of a top-level window
    std::optional<double> closedMs;  // Escape to the desktop back
};

// Starts `command` through the shell without waiting for it; its pid.
pid_t launch(const std::string& command) {
    const char* argv[] = {"/bin/sh", "-c", command.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, const_cast<char* const*>(argv), environ) !=
        0) {
        std::fprintf(stderr, "capture_latency: cannot run %s\n", command.c_str());
        std::exit(1);
    }
    return pid;
}

class Probe {
public:
    Probe(Display& display, std::string command) : display_(display), command_(std::move(command)) {
        // Inside one cell, away from the hint at the top, the tray and the pointer's corner.
        x_ = (display.width() * 5 / 8) / kCell * kCell + kCell / 2;
        y_ = (display.height() * 3 / 4) / kCell * kCell + kCell / 2;
        plain_ = cellColor(x_, y_);
    }
    ~Probe() {
        for (const pid_t pid : launched_) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
    Probe(const Probe&) = delete;
    Probe& operator=(const Probe&) = delete;

    bool waitPlain() { return waitFor(true, plain_, Clock::now()).has_value(); }

    Sample capture() {
        Sample sample;
        display_.sawMap();
        if (!command_.empty()) {
            const Clock::time_point started = Clock::now();
            launched_.push_back(launch(command_));
            // Another tool dims in its own colour: any change of the desktop counts.
            sample.shownMs = waitFor(false, plain_, started, &sample.mappedMs);
            return sample;
        }
        display_.key(kControlL, true);
        display_.key(kShiftL, true);
        const Clock::time_point pressed = Clock::now();
        display_.key(kS, true);
        display_.key(kS, false);
        display_.key(kShiftL, false);
        display_.key(kControlL, false);
        sample.shownMs = waitFor(true, dimmed(plain_), pressed, &sample.mappedMs);
        return sample;
    }

    std::optional<double> escape() {
        const Clock::time_point pressed = Clock::now();
        display_.key(kEscape, true);
        display_.key(kEscape, false);
        const std::optional<double> closed = waitFor(true, plain_, pressed);
        reapLaunched();
        return closed;
    }

private:
    // Until the probe shows `rgb` (or, with `equal` false, anything else).
    std::optional<double> waitFor(bool equal, std::uint32_t rgb, Clock::time_point since,
                                  std::optional<double>* mappedMs = nullptr) {
        while (Clock::now() - since < kTimeout) {
            if (mappedMs && !*mappedMs && display_.sawMap()) {
                *mappedMs = Millis(Clock::now() - since).count();
            }
            if (display_.shows(x_, y_, rgb) == equal) {
                return Millis(Clock::now() - since).count();
            }
        }
        return std::nullopt;
    }

    void reapLaunched() {
        std::erase_if(launched_, [](pid_t pid) { return waitpid(pid, nullptr, WNOHANG) == pid; });
    }

    Display& display_;
    std::string command_;
    std::vector<pid_t> launched_;
    int x_ = 0;
    int y_ = 0;
    std::uint32_t plain_ = 0;
};

// The value below which `fraction` of the sorted samples lie (nearest rank).
double rank(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(
        std::max(0.0, std::ceil(fraction * static_cast<double>(values.size())) - 1));
    return values[std::min(at, values.size() - 1)];
}

void printFigures(const char* what, const std::vector<double>& values) {
    if (values.empty()) {
        std::printf("%-28s none\n", what);
        return;
    }
    std::printf("%-28s median %7.1f ms   p90 %7.1f ms   min %7.1f ms   max %7.1f ms   (n=%zu)\n",
                what, rank(values, 0.5), rank(values, 0.9), rank(values, 0.0), rank(values, 1.0),
                values.size());
}

void printOptional(const char* what, const std::optional<double>& value) {
    if (value) {
        std::printf("%-28s %7.1f ms\n", what, *value);
    } else {
        std::printf("%-28s not seen within %lld s\n", what,
                    static_cast<long long>(kTimeout.count()));
    }
}

}  // namespace

int main(int argc, char** argv) {
    const Options options = parse(argc, argv);
    Display display;
    display.movePointer(20, display.height() - 20);
    display.paintCheckerboard();
    Probe probe(display, options.command);
    if (!probe.waitPlain()) {
        std::fprintf(stderr, "capture_latency: the checkerboard does not show\n");
        return 1;
    }
    std::vector<Sample> samples;
    for (int run = 0; run < options.runs; ++run) {
        Sample sample = probe.capture();
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        sample.closedMs = probe.escape();
        samples.push_back(sample);
        if (!sample.shownMs || !sample.closedMs) {
            std::fprintf(stderr, "capture_latency: run %d did not %s\n", run + 1,
                         sample.shownMs ? "close on Escape" : "show the overlay");
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(options.pauseMs));
    }
    std::vector<double> shown, mapped, closed;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        for (auto [from, to] :
             {std::pair{&samples[i].shownMs, &shown}, std::pair{&samples[i].mappedMs, &mapped},
              std::pair{&samples[i].closedMs, &closed}}) {
            if (*from) {
                to->push_back(**from);
            }
        }
    }
    std::printf("capture_latency: %dx%d, %zu captures\n", display.width(), display.height(),
                samples.size());
    printOptional("first capture, dimmed", samples.front().shownMs);
    printOptional("first capture, mapped", samples.front().mappedMs);
    printFigures("warm captures, dimmed", shown);
    printFigures("warm captures, mapped", mapped);
    printFigures("Escape, desktop back", closed);
    const bool complete = samples.back().shownMs && samples.back().closedMs;
    return complete ? 0 : 1;
}
