#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "host/linux/x11_global_shortcuts.h"
#include "tests/unit/host/x11_test_support.h"

namespace pictavo {
namespace {

using test::xdotool;

constexpr PhysicalKey kS = PhysicalKey::keyboard(0x16);
constexpr PhysicalKey kLeftShift = PhysicalKey::keyboard(0xE1);
constexpr PhysicalKey kRightControl = PhysicalKey::keyboard(0xE4);

class X11PhysicalKeysTest : public ::testing::Test {
protected:
    void SetUp() override {
        PICTAVO_REQUIRE_X11();
        shortcuts_ = X11GlobalShortcuts::create();
        ASSERT_NE(shortcuts_, nullptr);
    }

    bool isPressed(PhysicalKey key) const {
        const std::vector<PhysicalKey> pressed = shortcuts_->pressedKeys();
        return std::find(pressed.begin(), pressed.end(), key) != pressed.end();
    }

    std::unique_ptr<X11GlobalShortcuts> shortcuts_;
};

TEST_F(X11PhysicalKeysTest, MapsKeycodesToUsages) {
    struct Case {
        quint32 keycode;
        std::optional<PhysicalKey> key;
    };
    const Case cases[] = {
        {39, kS},
        {38, PhysicalKey::keyboard(0x04)},   // A
        {75, PhysicalKey::keyboard(0x42)},   // F9
        {107, PhysicalKey::keyboard(0x46)},  // Print Screen
        {36, PhysicalKey::keyboard(0x28)},   // Enter
        {37, PhysicalKey::keyboard(0xE0)},   // Left Control
        {105, kRightControl},
        {133, PhysicalKey::keyboard(0xE3)},  // Left Super
        {66, PhysicalKey::keyboard(0x39)},   // Caps Lock
        {51, PhysicalKey::keyboard(0x31)},   // Backslash, not the Non-US # that shares its code
        {119, PhysicalKey::keyboard(0x4C)},  // Delete, not Clear
        {0, std::nullopt},
        {8, std::nullopt},    // evdev 0 is "reserved"
        {255, std::nullopt},  // no usage has that code
        {0x10000, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(shortcuts_->physicalKeyOf(c.keycode), c.key) << c.keycode;
    }
}

TEST_F(X11PhysicalKeysTest, SeesKeysHeldOnTheServer) {
    PICTAVO_REQUIRE_TOOL("xdotool");
    ASSERT_FALSE(isPressed(kLeftShift));
    ASSERT_TRUE(xdotool({"keydown", "Shift_L", "Control_R"}));
    const bool shiftSeen = isPressed(kLeftShift);
    const bool controlSeen = isPressed(kRightControl);
    ASSERT_TRUE(xdotool({"keyup", "Shift_L", "Control_R"}));
    EXPECT_TRUE(shiftSeen);
    EXPECT_TRUE(controlSeen);
    EXPECT_FALSE(isPressed(kLeftShift));
    EXPECT_FALSE(isPressed(kRightControl));
}

}  // namespace
}  // namespace pictavo
