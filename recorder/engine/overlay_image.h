#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "recorder/engine/frame_image.h"

namespace pictavo::recorder {

// The live annotation image drawn over every recorded frame until the next one replaces it.
//
// Everything that depends only on the image is done once when it arrives, not per frame: the
// byte order is converted to pixman's native premultiplied ARGB32, the image is stretched to the
// frame size, and the parts with content are found so that blending skips the empty ones (an
// annotation usually covers a small part of the area).
//
// Immutable once made: the UI side makes one and hands it to the capture thread as a
// shared_ptr<const OverlayImage>.
class OverlayImage {
public:
    // rgba: premultiplied bytes in the order R,G,B,A, rows without gaps, exactly width*height*4
    // bytes (otherwise throws std::invalid_argument with a clear text). Converted once to native
    // premultiplied ARGB32 and stretched once (bilinear, pixman) to targetWidth x targetHeight.
    static std::shared_ptr<const OverlayImage> make(std::span<const uint8_t> rgba, int width,
                                                    int height, int targetWidth, int targetHeight);

    int width() const { return width_; }
    int height() const { return height_; }

    // Source-over (pixman OVER, a8r8g8b8 onto x8r8g8b8) onto a frame of the target size. Rows
    // and runs without content are found once in make() and skipped, so an image with little on
    // it costs little. A frame of another size gets only the part both cover.
    void blendOnto(FrameImage& frame) const;

private:
    // A rectangle holding content; neighbouring rows with the same runs share one.
    struct Block {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };

    OverlayImage(int width, int height, std::vector<uint32_t> pixels, std::vector<Block> blocks);

    int width_ = 0;
    int height_ = 0;
    std::vector<uint32_t> pixels_;
    std::vector<Block> blocks_;
};

}  // namespace pictavo::recorder
