/*
 * Checks the keyboard layout that the whole process shares: reading the current one, replacing it,
 * and returning to the built-in fallback by installing null. Since the state outlives a single
 * test, each test that changes it puts it back, either by installing null or through a scoped
 * guard. The first test relies on this, as it expects to find the fallback in place.
 */
#include "app/services/keyboard_layout_service.h"

#include <memory>

#include <gtest/gtest.h>

#include "unit/app/scoped_keyboard_layout.h"

namespace pictavo {
namespace {

// Answers "x" for keys the fallback leaves without text as well, so the answer shows which layout
// is in force.
class FixedLayout final : public KeyboardLayout {
public:
    std::optional<std::string> keyText(PhysicalKey) const override { return "x"; }
};

TEST(KeyboardLayoutService, FallbackTypesUsLettersAndDigitsOnly) {
    const auto layout = currentKeyboardLayout();
    ASSERT_NE(layout, nullptr);
    // Letters follow USB HID order from 0x04, so s, the 19th letter, is 0x04 + 18 = 0x16. Digits
    // run from 1 to 9 with 0 last, at 0x27.
    EXPECT_EQ(layout->keyText(PhysicalKey::keyboard(0x04)), "a");
    EXPECT_EQ(layout->keyText(PhysicalKey::keyboard(0x16)), "s");
    EXPECT_EQ(layout->keyText(PhysicalKey::keyboard(0x1D)), "z");
    EXPECT_EQ(layout->keyText(PhysicalKey::keyboard(0x1E)), "1");
    EXPECT_EQ(layout->keyText(PhysicalKey::keyboard(0x26)), "9");
    EXPECT_EQ(layout->keyText(PhysicalKey::keyboard(0x27)), "0");
    // 0x03 and 0x28 lie directly outside the range of letters and digits and catch a bound that is
    // off by one.
    for (const std::int64_t usageId : {0x00, 0x03, 0x28, 0x2C, 0x2D, 0x33, 0x42, 0x59, 0xE0}) {
        EXPECT_EQ(layout->keyText(PhysicalKey::keyboard(usageId)), std::nullopt) << usageId;
    }
    // The same usage IDs on another page are other keys.
    EXPECT_EQ(layout->keyText(PhysicalKey{0x04}), std::nullopt);
    EXPECT_EQ(layout->keyText(PhysicalKey{0x00080004}), std::nullopt);
    // The low 32 bits equal those of the key for a, so a lookup that dropped the upper half would
    // wrongly answer here.
    EXPECT_EQ(layout->keyText(PhysicalKey{(std::int64_t{1} << 32) | 0x00070004}), std::nullopt);
}

TEST(KeyboardLayoutService, InstallReplacesAndNullRestoresTheFallback) {
    const auto fallback = currentKeyboardLayout();
    const auto fixed = std::make_shared<FixedLayout>();
    installKeyboardLayout(fixed);
    EXPECT_EQ(currentKeyboardLayout(), fixed);
    EXPECT_EQ(currentKeyboardLayout()->keyText(PhysicalKey::keyboard(0x33)), "x");
    installKeyboardLayout(nullptr);
    EXPECT_EQ(currentKeyboardLayout(), fallback);
    EXPECT_EQ(currentKeyboardLayout()->keyText(PhysicalKey::keyboard(0x33)), std::nullopt);
}

TEST(KeyboardLayoutService, HeldLayoutOutlivesItsReplacement) {
    std::shared_ptr<const KeyboardLayout> held;
    {
        testutil::ScopedKeyboardLayout scoped(std::make_shared<FixedLayout>());
        held = currentKeyboardLayout();
    }
    // The guard has gone and its layout is no longer current; the shared pointer taken inside the
    // scope keeps the object usable.
    EXPECT_NE(currentKeyboardLayout(), held);
    EXPECT_EQ(held->keyText(PhysicalKey::keyboard(0x04)), "x");
}

TEST(KeyboardLayoutService, GuardRestoresThePreviousLayout) {
    const auto before = currentKeyboardLayout();
    const auto outer = std::make_shared<FixedLayout>();
    {
        testutil::ScopedKeyboardLayout first(outer);
        {
            testutil::ScopedKeyboardLayout second(std::make_shared<FixedLayout>());
            EXPECT_NE(currentKeyboardLayout(), outer);
        }
        EXPECT_EQ(currentKeyboardLayout(), outer);
    }
    EXPECT_EQ(currentKeyboardLayout(), before);
}

}  // namespace
}  // namespace pictavo
