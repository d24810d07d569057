#include "recorder/engine/overlay_image.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace pictavo::recorder {
namespace {

struct Rgba {
    uint8_t r, g, b, a;
};

std::vector<uint8_t> bytesOf(const std::vector<Rgba>& pixels) {
    std::vector<uint8_t> bytes;
    for (const Rgba& p : pixels) {
        bytes.insert(bytes.end(), {p.r, p.g, p.b, p.a});
    }
    return bytes;
}

FrameImage filledFrame(int width, int height, uint32_t pixel) {
    FrameImage frame;
    frame.resize(width, height);
    std::fill(frame.pixels.begin(), frame.pixels.end(), pixel);
    return frame;
}

// Premultiplied source-over of one 0xAARRGGBB pixel onto an opaque one, rounded as an exact
// division by 255.
uint32_t over(uint32_t source, uint32_t target) {
    const uint32_t inverse = 255 - (source >> 24);
    uint32_t result = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t s = source >> shift & 0xFF;
        const uint32_t d = target >> shift & 0xFF;
        const uint32_t t = d * inverse + 0x80;
        result |= (s + (((t >> 8) + t) >> 8)) << shift;
    }
    return result;
}

struct BlendCase {
    std::string name;
    Rgba overlay;
    uint32_t frame;
    uint32_t expected;
};

void PrintTo(const BlendCase& c, std::ostream* out) {
    *out << c.name;
}

class OverlayImageBlend : public testing::TestWithParam<BlendCase> {};

TEST_P(OverlayImageBlend, GivesTheExactSourceOverPixel) {
    const BlendCase& c = GetParam();
    const auto overlay = OverlayImage::make(bytesOf({c.overlay}), 1, 1, 1, 1);
    FrameImage frame = filledFrame(1, 1, c.frame);

    overlay->blendOnto(frame);

    EXPECT_EQ(frame.pixels[0], c.expected) << std::hex << frame.pixels[0];
}

INSTANTIATE_TEST_SUITE_P(
    OverlayImage, OverlayImageBlend,
    testing::Values(
        BlendCase{"OpaqueReplaces", {0x12, 0x34, 0x56, 0xFF}, 0xFF0000FF, 0xFF123456},
        // Half-transparent red, premultiplied, over blue: 0x80 red, 0xFF * 0x7F / 0xFF
        // of the blue stays.
        BlendCase{"HalfRedOverBlue", {0x80, 0x00, 0x00, 0x80}, 0xFF0000FF, 0xFF80007F},
        BlendCase{"HalfWhiteOverBlack", {0x80, 0x80, 0x80, 0x80}, 0xFF000000, 0xFF808080},
        BlendCase{"TransparentKeepsTheFrame", {0, 0, 0, 0}, 0xFF123456, 0xFF123456},
        // A colour above its alpha is not premultiplied: held at the alpha.
        BlendCase{
            "UnpremultipliedIsHeldAtAlpha", {0xFF, 0x00, 0x00, 0x40}, 0xFF000000, 0xFF400000}),
    [](const auto& info) { return info.param.name; });

TEST(OverlayImage, KeepsItsTargetSize) {
    const auto overlay = OverlayImage::make(bytesOf({{0, 0, 0, 0}, {0, 0, 0, 0}}), 2, 1, 40, 30);
    EXPECT_EQ(overlay->width(), 40);
    EXPECT_EQ(overlay->height(), 30);
}

TEST(OverlayImage, StretchesATwoByTwoImageOverTheWholeFrame) {
    // Opaque corners: red, green / blue, white.
    const auto overlay = OverlayImage::make(
        bytesOf({{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 255, 255}}), 2, 2,
        8, 6);
    FrameImage frame = filledFrame(8, 6, 0xFF000000);

    overlay->blendOnto(frame);

    // Each source pixel's centre lands at the middle of its quarter; the quarters' outer corners
    // hold the pure colours, the middle of the frame mixes all four.
    EXPECT_EQ(frame.row(0)[0], 0xFFFF0000u);
    EXPECT_EQ(frame.row(0)[7], 0xFF00FF00u);
    EXPECT_EQ(frame.row(5)[0], 0xFF0000FFu);
    EXPECT_EQ(frame.row(5)[7], 0xFFFFFFFFu);
    // Rows 0 and 5 mix only horizontally; columns 0 and 7 only vertically.
    const uint32_t topMiddle = frame.row(0)[3];
    EXPECT_GT(topMiddle >> 16 & 0xFF, topMiddle >> 8 & 0xFF);  // still more red than green
    EXPECT_GT(topMiddle >> 8 & 0xFF, 0u);
    EXPECT_EQ(topMiddle & 0xFF, 0u);
    for (const uint32_t pixel : frame.pixels) {
        EXPECT_EQ(pixel >> 24, 0xFFu);
    }
}

TEST(OverlayImage, StretchesASingleDotToItsScaledPlace) {
    // One opaque pixel in the lower right of a 2x2 image, stretched 50 times: the lower right
    // quarter is covered, the upper left one untouched.
    const auto overlay = OverlayImage::make(
        bytesOf({{0, 0, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}, {0, 255, 0, 255}}), 2, 2, 100, 100);
    FrameImage frame = filledFrame(100, 100, 0xFF101010);

    overlay->blendOnto(frame);

    EXPECT_EQ(frame.row(99)[99], 0xFF00FF00u);
    EXPECT_EQ(frame.row(75)[75], 0xFF00FF00u);
    EXPECT_EQ(frame.row(10)[10], 0xFF101010u);
    EXPECT_EQ(frame.row(99)[10], 0xFF101010u);
    EXPECT_EQ(frame.row(10)[99], 0xFF101010u);
}

struct WrongSize {
    std::string name;
    size_t bytes;
    int width, height, targetWidth, targetHeight;
};

void PrintTo(const WrongSize& c, std::ostream* out) {
    *out << c.name;
}

class OverlayImageRejects : public testing::TestWithParam<WrongSize> {};

TEST_P(OverlayImageRejects, WhatDoesNotFit) {
    const WrongSize& c = GetParam();
    const std::vector<uint8_t> bytes(c.bytes, 0x10);
    EXPECT_THROW(OverlayImage::make(bytes, c.width, c.height, c.targetWidth, c.targetHeight),
                 std::invalid_argument);
}

INSTANTIATE_TEST_SUITE_P(OverlayImage, OverlayImageRejects,
                         testing::Values(WrongSize{"OneByteShort", 2 * 2 * 4 - 1, 2, 2, 2, 2},
                                         WrongSize{"OneByteOver", 2 * 2 * 4 + 1, 2, 2, 2, 2},
                                         WrongSize{"ThreeBytesPerPixel", 2 * 2 * 3, 2, 2, 2, 2},
                                         WrongSize{"NoPixels", 0, 0, 0, 10, 10},
                                         WrongSize{"NegativeWidth", 16, -2, -2, 10, 10},
                                         WrongSize{"NoTarget", 16, 2, 2, 0, 10}),
                         [](const auto& info) { return info.param.name; });

TEST(OverlayImage, NamesTheExpectedAndTheGivenByteCount) {
    const std::vector<uint8_t> bytes(15);
    try {
        OverlayImage::make(bytes, 2, 2, 2, 2);
        FAIL() << "no exception";
    } catch (const std::invalid_argument& error) {
        EXPECT_NE(std::string(error.what()).find("16"), std::string::npos) << error.what();
        EXPECT_NE(std::string(error.what()).find("15"), std::string::npos) << error.what();
    }
}

// A frame whose every pixel differs, so a pixel written to the wrong place shows.
FrameImage patternFrame(int width, int height) {
    FrameImage frame;
    frame.resize(width, height);
    for (size_t i = 0; i < frame.pixels.size(); ++i) {
        frame.pixels[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u & 0xFFFFFF);
    }
    return frame;
}

TEST(OverlayImage, BlendsRowsWithContentAndLeavesTheOthersAlone) {
    // Sparse content the way annotations look: empty rows, a short stroke, a run with a
    // transparent gap too short and one long enough to be skipped, a half-transparent block that
    // spans rows, a dot at each edge.
    constexpr int kWidth = 700;
    constexpr int kHeight = 60;
    std::vector<uint32_t> argb(kWidth * kHeight, 0);
    const auto put = [&](int x, int y, uint32_t pixel) { argb[y * kWidth + x] = pixel; };
    for (int x = 10; x < 30; ++x) {
        put(x, 5, 0xFFFF0000);
    }
    for (int x = 0; x < 40; ++x) {
        put(x, 12, 0x80400020);       // then a short gap
        put(x + 60, 12, 0x80004020);  // then a long gap
        put(x + 600, 12, 0xFF00FF00);
    }
    for (int y = 20; y < 40; ++y) {
        for (int x = 300; x < 420; ++x) {
            put(x, y, 0x40102030);
        }
    }
    put(0, 50, 0xFFFFFFFF);
    put(kWidth - 1, 59, 0x01000001);
    std::vector<uint8_t> bytes;
    for (const uint32_t p : argb) {
        bytes.insert(bytes.end(), {static_cast<uint8_t>(p >> 16), static_cast<uint8_t>(p >> 8),
                                   static_cast<uint8_t>(p), static_cast<uint8_t>(p >> 24)});
    }
    const auto overlay = OverlayImage::make(bytes, kWidth, kHeight, kWidth, kHeight);
    const FrameImage before = patternFrame(kWidth, kHeight);
    FrameImage frame = before;

    overlay->blendOnto(frame);

    int changed = 0;
    for (size_t i = 0; i < argb.size(); ++i) {
        const uint32_t expected = argb[i] == 0 ? before.pixels[i] : over(argb[i], before.pixels[i]);
        ASSERT_EQ(frame.pixels[i], expected)
            << "at " << i % kWidth << "," << i / kWidth << std::hex << " got " << frame.pixels[i];
        changed += frame.pixels[i] != before.pixels[i];
    }
    EXPECT_GT(changed, 20 + 120 + 20 * 120);
}

TEST(OverlayImage, FullyTransparentImageChangesNothing) {
    const std::vector<uint8_t> bytes(64 * 32 * 4, 0);
    const auto overlay = OverlayImage::make(bytes, 64, 32, 128, 64);
    const FrameImage before = patternFrame(128, 64);
    FrameImage frame = before;

    overlay->blendOnto(frame);

    EXPECT_EQ(frame.pixels, before.pixels);
}

TEST(OverlayImage, BlendsOnlyWhatASmallerFrameCovers) {
    const std::vector<uint8_t> bytes(20 * 20 * 4, 0xFF);
    const auto overlay = OverlayImage::make(bytes, 20, 20, 20, 20);
    FrameImage frame = filledFrame(10, 5, 0xFF000000);

    overlay->blendOnto(frame);

    EXPECT_EQ(frame.pixels, std::vector<uint32_t>(10 * 5, 0xFFFFFFFF));
}

}  // namespace
}  // namespace pictavo::recorder
