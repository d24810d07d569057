#include "recorder/engine/recording_options.h"

#include <algorithm>
#include <cmath>

namespace pictavo::recorder {

namespace {

int evenAtLeastTwo(double value) {
    const int rounded = static_cast<int>(std::lround(value / 2.0)) * 2;
    return std::max(2, rounded);
}

}  // namespace

VideoSize outputSize(const CaptureArea& area, int outputHeight) {
    if (area.width <= 0 || area.height <= 0) {
        throw RecordingError("The area to record is empty.");
    }
    if (outputHeight <= 0 || outputHeight == area.height) {
        return {evenAtLeastTwo(area.width), evenAtLeastTwo(area.height)};
    }
    const double scale = static_cast<double>(outputHeight) / area.height;
    return {evenAtLeastTwo(area.width * scale), evenAtLeastTwo(outputHeight)};
}

std::string resolveCodec(const std::string& requested, const VideoSize& size) {
    if (requested == "h264" || requested == "hevc") {
        return requested;
    }
    return size.height > 2160 ? "hevc" : "h264";
}

int64_t automaticBitrateKbps(const VideoSize& size, int fps, const std::string& codec) {
    const double bitsPerPixel = codec == "hevc" ? 0.06 : 0.1;
    const double bps =
        static_cast<double>(size.width) * size.height * std::max(fps, 1) * bitsPerPixel;
    return std::max<int64_t>(500, static_cast<int64_t>(bps / 1000.0));
}

}  // namespace pictavo::recorder
