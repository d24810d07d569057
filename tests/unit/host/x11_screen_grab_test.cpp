/*
 * Compares grabbed screen images with a window of known colours on a real X server. The fixture
 * parks the pointer away from the window, shows four flat blocks and polls the grab until the last
 * block's colour appears, so a test body starts from a painted screen. The tests then look at
 * pixels, raw alpha bytes and buffer addresses, through shared memory and through plain requests.
 * A separate X connection moves the pointer and reads the root size and cursor image, which gives
 * expected values that do not come from the grab itself.
 */
#include "host/linux/x11_screen_grab.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include <xcb/xfixes.h>

#include "core/async/block_on.h"
#include "core/util/malloc_ptr.h"
#include "tests/unit/host/memory_maps.h"
#include "tests/unit/host/x11_test_support.h"

namespace pictavo {
namespace {

using test::waitUntil;

// Root window coordinates, also used directly as image coordinates. The blocks cover x 120 to 519
// and y 140 to 439, so the screen must be at least 520 by 440 pixels.
constexpr QPoint kOrigin(120, 140);
constexpr int kBlockWidth = 200;
constexpr int kBlockHeight = 150;

struct Block {
    QPoint offset;
    QRgb colour;
};
// The alpha is 0xFF because pixel() on an RGB32 image reports opaque colours, and the tests
// compare the two values directly. Order matters: the waits look at index 3 and the pointer test
// expects the red of index 0.
constexpr std::array<Block, 4> kBlocks{{
    {{0, 0}, 0xFFFF0000},
    {{kBlockWidth, 0}, 0xFF00FF00},
    {{0, kBlockHeight}, 0xFF0000FF},
    {{kBlockWidth, kBlockHeight}, 0xFF123456},
}};

// Four flat blocks at a fixed place, above everything, not moved by the window manager.
class ColourBlocks : public QWidget {
public:
    ColourBlocks()
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::BypassWindowManagerHint |
                               Qt::WindowStaysOnTopHint) {
        setGeometry(QRect(kOrigin, QSize(2 * kBlockWidth, 2 * kBlockHeight)));
        setCursor(Qt::ArrowCursor);
    }

protected:
    // Offsets are relative to the widget here; kOrigin is added only where a test looks up a block
    // in the grabbed image.
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        for (const Block& block : kBlocks) {
            painter.fillRect(QRect(block.offset, QSize(kBlockWidth, kBlockHeight)),
                             QColor::fromRgb(block.colour));
        }
    }
};

class X11ScreenGrabTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The macro returns from SetUp() when it skips, and GoogleTest then leaves out the test
        // body, so the members below may still be null only in tests that do not run.
        PICTAVO_REQUIRE_X11();
        ASSERT_TRUE(client_.ok());
        grab_ = X11ScreenGrab::create();
        ASSERT_NE(grab_, nullptr);
        // The grab draws the pointer into the image, so it must not lie over a block. On a screen
        // 1080 pixels high it goes to (5, 1075), well left of the blocks, which start at x 120.
        movePointer(QPoint(5, rootSize().height() - 5));
        blocks_ = std::make_unique<ColourBlocks>();
        blocks_->show();
        // Shown and painted once the grab sees the last block's colour.
        ASSERT_TRUE(waitUntil([this] {
            // An empty grab counts as "not yet", so the wait goes on until its time limit instead
            // of reading a missing image.
            const std::optional<QImage> image = grab_->grab();
            return image && image->pixel(blockCentre(3)) == kBlocks[3].colour;
        }));
    }

    static QPoint blockCentre(std::size_t index) {
        // For index 3 this is (120, 140) + (200, 150) + (100, 75) = (420, 365).
        return kOrigin + kBlocks[index].offset + QPoint(kBlockWidth / 2, kBlockHeight / 2);
    }

    QSize rootSize() {
        // xcb hands over replies allocated with malloc, so the pointer type has to release them
        // with free. A failed request gives a null reply and an invalid QSize.
        const MallocPtr<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(
            client_.connection(), xcb_get_geometry(client_.connection(), client_.root()), nullptr));
        return geometry ? QSize(geometry->width, geometry->height) : QSize();
    }

    void movePointer(QPoint to) {
        // With no source window the move is unconditional, and with the root as destination the
        // coordinates are absolute.
        xcb_warp_pointer(client_.connection(), XCB_NONE, client_.root(), 0, 0, 0, 0,
                         static_cast<std::int16_t>(to.x()), static_cast<std::int16_t>(to.y()));
        // A round trip: the server has moved the pointer once it answers.
        std::free(xcb_get_input_focus_reply(client_.connection(),
                                            xcb_get_input_focus(client_.connection()), nullptr));
    }

    // Members are destroyed from the bottom up: the window goes first, then the grab, then this
    // connection.
    test::XClient client_;
    std::unique_ptr<X11ScreenGrab> grab_;
    std::unique_ptr<ColourBlocks> blocks_;
};

TEST_F(X11ScreenGrabTest, ReadsTheWholeRootWithTheWindowsPixels) {
    const std::optional<QImage> image = blockOn(grab_->grabScreen());
    ASSERT_TRUE(image);
    EXPECT_TRUE(grab_->usesSharedMemory());
    EXPECT_EQ(image->size(), rootSize());
    EXPECT_EQ(image->format(), QImage::Format_RGB32);
    for (const Block& block : kBlocks) {
        const QRect area(kOrigin + block.offset, QSize(kBlockWidth, kBlockHeight));
        // QRect corners are inclusive: the first block gives x 119 + 1 = 120 and 120 + 199 = 319.
        // Checking the outermost pixels makes an image shifted by one pixel fail, which the centre
        // alone would not show.
        for (const QPoint point : {area.topLeft(), area.topRight(), area.bottomLeft(),
                                   area.bottomRight(), area.center()}) {
            EXPECT_EQ(image->pixel(point), block.colour) << point.x() << "," << point.y();
        }
    }
}

// Released buffers are made again: the next grab is the same, still through shared memory.
TEST_F(X11ScreenGrabTest, GrabsTheSameAfterGivingBackItsBuffers) {
    std::optional<QImage> first = grab_->grab();
    ASSERT_TRUE(first);
    // A deep copy, so the comparison at the end does not depend on the buffer that is released in
    // between.
    const QImage before = first->copy();
    // Kept as an address for isMapped() only; the test does not read through it once the image is
    // gone.
    const auto* firstBits = reinterpret_cast<const char*>(first->constBits());
    first.reset();
    EXPECT_TRUE(test::isMapped(firstBits));  // kept for the next grab
    grab_->releaseBuffers();
    EXPECT_FALSE(test::isMapped(firstBits));
    grab_->releaseBuffers();  // twice is as once
    const std::optional<QImage> after = grab_->grab();
    ASSERT_TRUE(after);
    EXPECT_TRUE(grab_->usesSharedMemory());
    EXPECT_TRUE(before == *after);
}

// Reads the raw words because pixel() reports alpha 0xFF for RGB32 whatever the top byte holds,
// and comparing two RGB32 images ignores that byte as well.
TEST_F(X11ScreenGrabTest, SetsEveryAlphaByte) {
    const std::optional<QImage> image = grab_->grab();
    ASSERT_TRUE(image);
    int transparent = 0;
    for (int y = 0; y < image->height(); ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(image->constScanLine(y));
        for (int x = 0; x < image->width(); ++x) {
            // Adds one for each word whose top byte is not 0xFF: 0x00FF0000 counts, 0xFFFF0000
            // does not. A single total avoids one failure message per pixel.
            transparent += (row[x] >> 24) != 0xFF;
        }
    }
    EXPECT_EQ(transparent, 0);
}

TEST_F(X11ScreenGrabTest, SharedMemoryAndPlainRequestsReadTheSamePixels) {
    const std::unique_ptr<X11ScreenGrab> plain = X11ScreenGrab::create(false);
    ASSERT_NE(plain, nullptr);
    // Both images cover the whole screen, so nothing on it may change between these two grabs.
    const std::optional<QImage> shared = grab_->grab();
    const std::optional<QImage> viaRequests = plain->grab();
    ASSERT_TRUE(shared && viaRequests);
    EXPECT_FALSE(plain->usesSharedMemory());
    EXPECT_TRUE(*shared == *viaRequests);
}

TEST_F(X11ScreenGrabTest, ReusesTheBufferOnlyWhenNobodyHoldsTheLastGrab) {
    std::optional<QImage> first = grab_->grab();
    ASSERT_TRUE(first);
    // constBits() does not detach, so this is the address of the grab's own buffer and not of a
    // private copy.
    const uchar* firstBits = first->constBits();
    first.reset();
    const std::optional<QImage> second = grab_->grab();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->constBits(), firstBits);

    // The second is still held: the next grab must not write into it.
    const QImage before = second->copy();
    // The screen has to change here. If it stayed the same, a grab that overwrote the held buffer
    // would leave equal pixels and go unnoticed.
    blocks_->hide();
    ASSERT_TRUE(waitUntil([this] {
        const std::optional<QImage> image = grab_->grab();
        return image && image->pixel(blockCentre(3)) != kBlocks[3].colour;
    }));
    const std::optional<QImage> third = grab_->grab();
    ASSERT_TRUE(third);
    EXPECT_NE(third->constBits(), second->constBits());
    EXPECT_TRUE(*second == before);
}

TEST_F(X11ScreenGrabTest, DrawsThePointerAtItsHotspot) {
    const QPoint pointer = blockCentre(0);
    movePointer(pointer);
    // The condition never holds, so this runs the event loop for the full 100 ms; the false result
    // is expected and ignored.
    waitUntil([] { return false; }, 100);  // lets Qt set the window's cursor

    xcb_connection_t* connection = client_.connection();
    // XFixes wants a client to announce its version before it sends other requests on that
    // connection.
    std::free(xcb_xfixes_query_version_reply(connection, xcb_xfixes_query_version(connection, 4, 0),
                                             nullptr));
    const MallocPtr<xcb_xfixes_get_cursor_image_reply_t> cursor(xcb_xfixes_get_cursor_image_reply(
        connection, xcb_xfixes_get_cursor_image(connection), nullptr));
    ASSERT_TRUE(cursor);
    const std::uint32_t* argb = xcb_xfixes_get_cursor_image_cursor_image(cursor.get());
    const int size = cursor->width * cursor->height;
    // A fully transparent image would leave the block as it was, and the count of changed pixels
    // below could not rise above zero.
    if (size == 0 || std::all_of(argb, argb + size, [](std::uint32_t p) { return p == 0; })) {
        GTEST_SKIP() << "the X server gives an empty pointer image";
    }
    // XFixes reports the position of the hotspot, not of the image's corner, so it must equal the
    // point the pointer was moved to.
    ASSERT_EQ(QPoint(cursor->x, cursor->y), pointer);

    const std::optional<QImage> image = grab_->grab();
    ASSERT_TRUE(image);
    // Source-over a flat red: each channel is the pointer's (premultiplied) plus what is left.
    const QRgb flat = kBlocks[0].colour;
    // Example: with the pointer at (220, 215) and a hotspot of (4, 4), the image's corner lies at
    // (216, 211).
    const QPoint corner = pointer - QPoint(cursor->xhot, cursor->yhot);
    int differing = 0;
    for (int y = 0; y < cursor->height; ++y) {
        for (int x = 0; x < cursor->width; ++x) {
            const QRgb source = argb[y * cursor->width + x];
            const int rest = 255 - qAlpha(source);
            // Adding 127 rounds the division to the nearest value. With s = 64, alpha 128 and d =
            // 255, rest is 127 and the result is 64 + 32512 / 255 = 64 + 127 = 191.
            const auto blend = [rest](int s, int d) { return s + (d * rest + 127) / 255; };
            const QRgb expected =
                qRgb(blend(qRed(source), qRed(flat)), blend(qGreen(source), qGreen(flat)),
                     blend(qBlue(source), qBlue(flat)));
            const QRgb actual = image->pixel(corner + QPoint(x, y));
            // A difference of one is allowed because the grab may round its blending in another
            // way.
            EXPECT_NEAR(qRed(actual), qRed(expected), 1) << x << "," << y;
            EXPECT_NEAR(qGreen(actual), qGreen(expected), 1) << x << "," << y;
            EXPECT_NEAR(qBlue(actual), qBlue(expected), 1) << x << "," << y;
            differing += actual != flat;
        }
    }
    EXPECT_GT(differing, 0);
    // Beyond the pointer image the block is untouched.
    EXPECT_EQ(image->pixel(corner + QPoint(cursor->width + 2, cursor->height + 2)), flat);
}

}  // namespace
}  // namespace pictavo
