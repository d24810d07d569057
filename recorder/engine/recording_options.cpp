/*
 * Checks the area to record and derives the picture size, codec and bit rate, in that order, since
 * the codec depends on the size and the bit rate on both.
 */
#include "recorder/engine/recording_options.h"

#include <algorithm>
#include <cmath>

namespace pictavo::recorder {

namespace {

int evenAtLeastTwo(double value) {
    // Halving before rounding makes the result even: 1079 gives 539.5, rounds to 540 and becomes
    // 1080.
    const int rounded = static_cast<int>(std::lround(value / 2.0)) * 2;
    return std::max(2, rounded);
}

}  // namespace

bool liesOnScreen(const CaptureArea& area, int screenWidth, int screenHeight) {
    // Summed in 64 bits: the end of an area starting near the int limit would wrap round to a
    // negative number and pass for one on the screen.
    const auto spans = [](int64_t start, int64_t length, int64_t screenLength) {
        return length > 0 && start >= 0 && start + length <= screenLength;
    };
    return spans(area.x, area.width, screenWidth) && spans(area.y, area.height, screenHeight);
}

VideoSize outputSize(const CaptureArea& area, int outputHeight) {
    if (area.width <= 0 || area.height <= 0) {
        throw RecordingError("The area to record is empty.");
    }
    if (outputHeight <= 0 || outputHeight == area.height) {
        return {evenAtLeastTwo(area.width), evenAtLeastTwo(area.height)};
    }
    // The width takes the height's scale: 1366x768 at height 720 scales by 0.9375 to 1280.6, which
    // becomes 1280.
    const double scale = static_cast<double>(outputHeight) / area.height;
    return {evenAtLeastTwo(area.width * scale), evenAtLeastTwo(outputHeight)};
}

std::string resolveCodec(const std::string& requested, const VideoSize& size) {
    if (requested == "h264" || requested == "hevc") {
        return requested;
    }
    // Any other request is settled by height alone; exactly 2160 still gets h264.
    return size.height > 2160 ? "hevc" : "h264";
}

int64_t automaticBitrateKbps(const VideoSize& size, int fps, const std::string& codec) {
    const double bitsPerPixel = codec == "hevc" ? 0.06 : 0.1;
    const double bps =
        static_cast<double>(size.width) * size.height * std::max(fps, 1) * bitsPerPixel;
    // 1920x1080 at 30 fps in h264 gives 6220; tiny pictures are held at 500.
    return std::max<int64_t>(500, static_cast<int64_t>(bps / 1000.0));
}

}  // namespace pictavo::recorder
