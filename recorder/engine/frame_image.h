#pragma once

#include <cstdint>
#include <vector>

namespace pictavo::recorder {

// One captured picture: rows top to bottom without padding, each pixel 0xFFRRGGBB in native
// byte order (pixman's x8r8g8b8 and libyuv's "ARGB"). The buffer is reused from frame to frame.
struct FrameImage {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t* row(int y) { return pixels.data() + static_cast<size_t>(y) * width; }
    const uint32_t* row(int y) const { return pixels.data() + static_cast<size_t>(y) * width; }
    int strideBytes() const { return width * 4; }

    void resize(int w, int h) {
        width = w;
        height = h;
        pixels.resize(static_cast<size_t>(w) * h);
    }
};

}  // namespace pictavo::recorder
