#include "recorder/engine/overlay_image.h"

#include <pixman.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace pictavo::recorder {
namespace {

// Larger than any X screen; keeps every byte count well inside the integer types pixman uses.
constexpr int kLargestSide = 32767;

// A transparent gap shorter than this is blended through rather than split around: one more
// composite call costs about as much as blending a few hundred transparent pixels, which the
// vector code skips four at a time anyway.
constexpr int kShortestSkippedGap = 128;

struct ImageUnref {
    void operator()(pixman_image_t* image) const { pixman_image_unref(image); }
};
using PixmanImage = std::unique_ptr<pixman_image_t, ImageUnref>;

// Wraps pixels that stay owned by the caller; pixman never frees them.
PixmanImage wrap(pixman_format_code_t format, int width, int height, const uint32_t* pixels) {
    // pixman takes a non-const pointer for every image; sources are only read.
    PixmanImage image(
        pixman_image_create_bits(format, width, height, const_cast<uint32_t*>(pixels), width * 4));
    if (!image) {
        throw std::bad_alloc();
    }
    return image;
}

struct RegionGuard {
    pixman_region32_t region;
    RegionGuard() { pixman_region32_init(&region); }
    ~RegionGuard() { pixman_region32_fini(&region); }
    RegionGuard(const RegionGuard&) = delete;
    RegionGuard& operator=(const RegionGuard&) = delete;
};

void checkSizes(std::span<const uint8_t> rgba, int width, int height, int targetWidth,
                int targetHeight) {
    const auto valid = [](int side) { return side > 0 && side <= kLargestSide; };
    if (!valid(width) || !valid(height)) {
        throw std::invalid_argument("Overlay image size " + std::to_string(width) + "x" +
                                    std::to_string(height) + " is not a usable image size");
    }
    if (!valid(targetWidth) || !valid(targetHeight)) {
        throw std::invalid_argument("Overlay target size " + std::to_string(targetWidth) + "x" +
                                    std::to_string(targetHeight) + " is not a usable frame size");
    }
    const size_t expected = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    if (rgba.size() != expected) {
        throw std::invalid_argument("Overlay image of " + std::to_string(width) + "x" +
                                    std::to_string(height) + " needs " + std::to_string(expected) +
                                    " RGBA bytes, got " + std::to_string(rgba.size()));
    }
}

// Premultiplied R,G,B,A bytes to native 0xAARRGGBB. A colour above its alpha is not
// premultiplied and would saturate under OVER; it is held at the alpha.
std::vector<uint32_t> toNativeArgb(std::span<const uint8_t> rgba) {
    std::vector<uint32_t> pixels(rgba.size() / 4);
    for (size_t i = 0; i < pixels.size(); ++i) {
        const uint8_t* p = rgba.data() + i * 4;
        const uint32_t a = p[3];
        const uint32_t r = std::min<uint32_t>(p[0], a);
        const uint32_t g = std::min<uint32_t>(p[1], a);
        const uint32_t b = std::min<uint32_t>(p[2], a);
        pixels[i] = a << 24 | r << 16 | g << 8 | b;
    }
    return pixels;
}

std::vector<uint32_t> stretch(const std::vector<uint32_t>& source, int width, int height,
                              int targetWidth, int targetHeight) {
    std::vector<uint32_t> target(static_cast<size_t>(targetWidth) * targetHeight);
    const PixmanImage from = wrap(PIXMAN_a8r8g8b8, width, height, source.data());
    const PixmanImage to = wrap(PIXMAN_a8r8g8b8, targetWidth, targetHeight, target.data());
    pixman_transform_t scale;
    pixman_transform_init_scale(&scale,
                                pixman_double_to_fixed(static_cast<double>(width) / targetWidth),
                                pixman_double_to_fixed(static_cast<double>(height) / targetHeight));
    pixman_image_set_transform(from.get(), &scale);
    pixman_image_set_filter(from.get(), PIXMAN_FILTER_BILINEAR, nullptr, 0);
    // Edge pixels are sampled against themselves, not against transparency outside the image.
    pixman_image_set_repeat(from.get(), PIXMAN_REPEAT_PAD);
    pixman_image_composite32(PIXMAN_OP_SRC, from.get(), nullptr, to.get(), 0, 0, 0, 0, 0, 0,
                             targetWidth, targetHeight);
    return target;
}

// The runs of one row that hold content, with short transparent gaps bridged.
void addRuns(const uint32_t* row, int width, int y, std::vector<pixman_box32_t>& boxes) {
    int x = 0;
    while (x < width) {
        while (x < width && row[x] == 0) {
            ++x;
        }
        if (x == width) {
            return;
        }
        const int start = x;
        int end = x;  // one past the last pixel with content so far
        while (x < width) {
            if (row[x] != 0) {
                end = ++x;
            } else if (x - end >= kShortestSkippedGap) {
                break;
            } else {
                ++x;
            }
        }
        boxes.push_back(pixman_box32_t{start, y, end, y + 1});
    }
}

}  // namespace

std::shared_ptr<const OverlayImage> OverlayImage::make(std::span<const uint8_t> rgba, int width,
                                                       int height, int targetWidth,
                                                       int targetHeight) {
    checkSizes(rgba, width, height, targetWidth, targetHeight);
    std::vector<uint32_t> pixels = toNativeArgb(rgba);
    if (width != targetWidth || height != targetHeight) {
        pixels = stretch(pixels, width, height, targetWidth, targetHeight);
    }

    std::vector<pixman_box32_t> runs;
    for (int y = 0; y < targetHeight; ++y) {
        addRuns(pixels.data() + static_cast<size_t>(y) * targetWidth, targetWidth, y, runs);
    }
    // A region joins neighbouring rows with the same runs into one rectangle.
    RegionGuard content;
    if (!runs.empty() &&
        !pixman_region32_init_rects(&content.region, runs.data(), static_cast<int>(runs.size()))) {
        throw std::bad_alloc();
    }
    int count = 0;
    const pixman_box32_t* boxes = pixman_region32_rectangles(&content.region, &count);
    std::vector<Block> blocks;
    blocks.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        const pixman_box32_t& box = boxes[i];
        blocks.push_back(Block{box.x1, box.y1, box.x2 - box.x1, box.y2 - box.y1});
    }
    return std::shared_ptr<const OverlayImage>(
        new OverlayImage(targetWidth, targetHeight, std::move(pixels), std::move(blocks)));
}

OverlayImage::OverlayImage(int width, int height, std::vector<uint32_t> pixels,
                           std::vector<Block> blocks)
    : width_(width), height_(height), pixels_(std::move(pixels)), blocks_(std::move(blocks)) {}

void OverlayImage::blendOnto(FrameImage& frame) const {
    if (blocks_.empty() || frame.width <= 0 || frame.height <= 0) {
        return;
    }
    // Images are made per call: pixman keeps lazily computed state in them, so one shared
    // between threads would be written from both.
    const PixmanImage source = wrap(PIXMAN_a8r8g8b8, width_, height_, pixels_.data());
    const PixmanImage target =
        wrap(PIXMAN_x8r8g8b8, frame.width, frame.height, frame.pixels.data());
    for (const Block& block : blocks_) {
        // pixman clips to the frame, so a smaller frame gets only what it covers.
        pixman_image_composite32(PIXMAN_OP_OVER, source.get(), nullptr, target.get(), block.x,
                                 block.y, 0, 0, block.x, block.y, block.width, block.height);
    }
}

}  // namespace pictavo::recorder
