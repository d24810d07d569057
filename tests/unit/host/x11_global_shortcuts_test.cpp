#include "host/linux/x11_global_shortcuts.h"

#include <gtest/gtest.h>

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include <functional>
#include <iostream>
#include <memory>
#include <vector>

#include "core/async/block_on.h"
#include "tests/unit/host/x11_test_support.h"

namespace pictavo {
namespace {

using test::settle;
using test::waitUntil;
using test::xdotool;

constexpr std::uint8_t kKeycodeS = 39;  // HID 0x16 → evdev 31 → X 39
constexpr std::uint16_t kControlShift = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT;
constexpr std::uint16_t kAnyModifier = XCB_MOD_MASK_ANY;

HotKey ctrlShiftS() {
    return HotKey{PhysicalKey::keyboard(0x16),
                  {HotKeyModifier::control, HotKeyModifier::shift},
                  HotKeyScope::system,
                  "4b1c2f1e-0d7a-4d43-9a55-6a5b7e1c2d3f"};
}

TEST(X11GlobalShortcutsMaskTest, MapsModifiersToCoreMasks) {
    using M = HotKeyModifier;
    EXPECT_EQ(X11GlobalShortcuts::modifierMask({M::control}), XCB_MOD_MASK_CONTROL);
    EXPECT_EQ(X11GlobalShortcuts::modifierMask({M::shift}), XCB_MOD_MASK_SHIFT);
    EXPECT_EQ(X11GlobalShortcuts::modifierMask({M::alt}), XCB_MOD_MASK_1);
    EXPECT_EQ(X11GlobalShortcuts::modifierMask({M::meta}), XCB_MOD_MASK_4);
    EXPECT_EQ(X11GlobalShortcuts::modifierMask({M::capsLock, M::fn}), 0);
    EXPECT_EQ(X11GlobalShortcuts::modifierMask({M::meta, M::control, M::meta}),
              XCB_MOD_MASK_4 | XCB_MOD_MASK_CONTROL);
    EXPECT_EQ(X11GlobalShortcuts::modifierMask({}), 0);
}

TEST(X11GlobalShortcutsOffX11Test, IsNotCreatedOnAnotherPlatform) {
    if (test::onX11()) {
        GTEST_SKIP() << "runs only off X11";
    }
    EXPECT_EQ(X11GlobalShortcuts::create(), nullptr);
}

// Counts the presses of one key that reach the root window, repeats included.
class PressCounter : public QAbstractNativeEventFilter {
public:
    explicit PressCounter(std::uint8_t keycode) : keycode_(keycode) {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~PressCounter() override { QCoreApplication::instance()->removeNativeEventFilter(this); }
    bool nativeEventFilter(const QByteArray&, void* message, qintptr*) override {
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7F) == XCB_KEY_PRESS &&
            static_cast<const xcb_key_press_event_t*>(message)->detail == keycode_) {
            ++presses;
        }
        return false;
    }
    int presses = 0;

private:
    std::uint8_t keycode_;
};

class X11GlobalShortcutsTest : public ::testing::Test {
protected:
    void SetUp() override {
        PICTAVO_REQUIRE_X11();
        PICTAVO_REQUIRE_TOOL("xdotool");
        shortcuts_ = X11GlobalShortcuts::create();
        ASSERT_NE(shortcuts_, nullptr);
        ASSERT_TRUE(other_.ok());
    }

    void TearDown() override {
        if (shortcuts_) {
            blockOn(shortcuts_->unregisterAll());
        }
        if (other_.ok()) {
            other_.ungrabKey(kKeycodeS, kAnyModifier);
        }
    }

    bool registerCounting(const HotKey& hotKey) {
        return blockOn(shortcuts_->registerHotKey(hotKey, [this] { ++fired_; }));
    }

    // Presses the keys and gives the press time to arrive.
    void press(const QString& keys, int expectedFired) {
        ASSERT_TRUE(xdotool({"key", keys}));
        waitUntil([&] { return fired_ >= expectedFired; }, 2000);
        settle(150);  // nothing more arrives
    }

    // Presses keys that must not reach the handler.
    void pressIgnored(const QString& keys) {
        ASSERT_TRUE(xdotool({"key", keys}));
        settle(300);
    }

    // Whether any client holds any grab of the key (a grab with AnyModifier then fails).
    bool keyIsFree() {
        test::XClient probe;
        if (probe.grabKey(kKeycodeS, kAnyModifier) != 0) {
            return false;
        }
        probe.ungrabKey(kKeycodeS, kAnyModifier);
        return true;
    }

    std::unique_ptr<X11GlobalShortcuts> shortcuts_;
    test::XClient other_;
    int fired_ = 0;
};

TEST_F(X11GlobalShortcutsTest, ReportsConflictsAndKnowsKeycodes) {
    EXPECT_TRUE(shortcuts_->reportsConflicts());
    EXPECT_TRUE(shortcuts_->canRegister(PhysicalKey::keyboard(0x16)));  // S
    EXPECT_TRUE(shortcuts_->canRegister(PhysicalKey::keyboard(0x42)));  // F9
    EXPECT_TRUE(shortcuts_->canRegister(PhysicalKey::keyboard(0x46)));  // Print Screen
    EXPECT_FALSE(shortcuts_->canRegister(PhysicalKey::keyboard(0x00)));
    EXPECT_FALSE(shortcuts_->canRegister(PhysicalKey{0x000C00CD}));  // consumer page
    EXPECT_FALSE(shortcuts_->canRegister(PhysicalKey{0x7FFFFFFFFFFF}));
}

TEST_F(X11GlobalShortcutsTest, GrabsTheCombinationAndFiresOncePerPress) {
    ASSERT_TRUE(registerCounting(ctrlShiftS()));
    EXPECT_EQ(other_.grabKey(kKeycodeS, kControlShift), 10) << "the grab is held (BadAccess)";

    press("ctrl+shift+s", 1);
    EXPECT_EQ(fired_, 1);
    press("ctrl+shift+s", 2);
    EXPECT_EQ(fired_, 2);
}

TEST_F(X11GlobalShortcutsTest, OtherModifiersDoNotFire) {
    ASSERT_TRUE(registerCounting(ctrlShiftS()));
    pressIgnored("ctrl+s");
    pressIgnored("ctrl+alt+shift+s");
    pressIgnored("s");
    EXPECT_EQ(fired_, 0);
}

TEST_F(X11GlobalShortcutsTest, FiresWithNumLockOn) {
    ASSERT_TRUE(registerCounting(ctrlShiftS()));
    ASSERT_TRUE(xdotool({"key", "Num_Lock"}));
    press("ctrl+shift+s", 1);
    ASSERT_TRUE(xdotool({"key", "Num_Lock"}));  // off again
    EXPECT_EQ(fired_, 1);
}

TEST_F(X11GlobalShortcutsTest, FiresWithCapsLockOn) {
    ASSERT_TRUE(registerCounting(ctrlShiftS()));
    ASSERT_TRUE(xdotool({"key", "Caps_Lock"}));
    press("ctrl+shift+s", 1);
    ASSERT_TRUE(xdotool({"key", "Caps_Lock"}));
    EXPECT_EQ(fired_, 1);
}

TEST_F(X11GlobalShortcutsTest, FiresWithBothLocksOn) {
    ASSERT_TRUE(registerCounting(ctrlShiftS()));
    ASSERT_TRUE(xdotool({"key", "Num_Lock", "Caps_Lock"}));
    press("ctrl+shift+s", 1);
    ASSERT_TRUE(xdotool({"key", "Num_Lock", "Caps_Lock"}));
    EXPECT_EQ(fired_, 1);
}

TEST_F(X11GlobalShortcutsTest, HeldKeyFiresOnce) {
    ASSERT_TRUE(registerCounting(ctrlShiftS()));
    PressCounter counter(kKeycodeS);
    ASSERT_TRUE(xdotool({"keydown", "ctrl+shift+s"}));
    settle(1500);  // past the server's repeat delay (660 ms by default)
    ASSERT_TRUE(xdotool({"keyup", "s", "shift", "ctrl"}));
    settle(150);
    EXPECT_EQ(fired_, 1);
    EXPECT_GE(counter.presses, 1);
    if (counter.presses == 1) {
        std::cout << "note: the server sent no auto-repeat for the held key\n";
    }
    press("ctrl+shift+s", 2);  // the next physical press fires again
    EXPECT_EQ(fired_, 2);
}

TEST_F(X11GlobalShortcutsTest, FullConflictAnswersFalse) {
    ASSERT_EQ(other_.grabKey(kKeycodeS, kAnyModifier), 0);
    EXPECT_FALSE(registerCounting(ctrlShiftS()));
    ASSERT_EQ(other_.ungrabKey(kKeycodeS, kAnyModifier), 0);
    EXPECT_TRUE(keyIsFree()) << "nothing of the failed registration stays held";
}

TEST_F(X11GlobalShortcutsTest, PartialConflictReleasesTheVariantsItGot) {
    // The other client holds only the Caps Lock variant.
    ASSERT_EQ(other_.grabKey(kKeycodeS, kControlShift | XCB_MOD_MASK_LOCK), 0);
    EXPECT_FALSE(registerCounting(ctrlShiftS()));
    ASSERT_EQ(other_.ungrabKey(kKeycodeS, kControlShift | XCB_MOD_MASK_LOCK), 0);
    EXPECT_TRUE(keyIsFree());

    // Once the other client let go, the same registration succeeds.
    EXPECT_TRUE(registerCounting(ctrlShiftS()));
    press("ctrl+shift+s", 1);
    EXPECT_EQ(fired_, 1);
}

TEST_F(X11GlobalShortcutsTest, UnregisterAllReleasesEverything) {
    ASSERT_TRUE(registerCounting(ctrlShiftS()));
    EXPECT_FALSE(keyIsFree());
    blockOn(shortcuts_->unregisterAll());
    EXPECT_TRUE(keyIsFree());
    pressIgnored("ctrl+shift+s");
    EXPECT_EQ(fired_, 0);
}

TEST_F(X11GlobalShortcutsTest, DestructorReleasesEverything) {
    ASSERT_TRUE(registerCounting(ctrlShiftS()));
    shortcuts_.reset();
    EXPECT_TRUE(keyIsFree());
}

TEST_F(X11GlobalShortcutsTest, HandlerMayReRegister) {
    int second = 0;
    ASSERT_TRUE(blockOn(shortcuts_->registerHotKey(ctrlShiftS(), [&] {
        ++fired_;
        blockOn(shortcuts_->unregisterAll());
        EXPECT_TRUE(blockOn(shortcuts_->registerHotKey(ctrlShiftS(), [&] { ++second; })));
    })));
    press("ctrl+shift+s", 1);
    EXPECT_EQ(fired_, 1);
    EXPECT_EQ(second, 0);
    ASSERT_TRUE(xdotool({"key", "ctrl+shift+s"}));
    waitUntil([&] { return second == 1; }, 2000);
    settle(150);
    EXPECT_EQ(fired_, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(X11GlobalShortcutsTest, TwoShortcutsFireTheirOwnHandlers) {
    int f9 = 0;
    ASSERT_TRUE(registerCounting(ctrlShiftS()));
    ASSERT_TRUE(blockOn(shortcuts_->registerHotKey(
        HotKey{PhysicalKey::keyboard(0x42), {}, HotKeyScope::system, "f9"}, [&] { ++f9; })));
    ASSERT_TRUE(xdotool({"key", "F9"}));
    waitUntil([&] { return f9 == 1; }, 2000);
    settle(150);
    EXPECT_EQ(f9, 1);
    EXPECT_EQ(fired_, 0);
    press("ctrl+shift+s", 1);
    EXPECT_EQ(f9, 1);
    EXPECT_EQ(fired_, 1);
}

TEST_F(X11GlobalShortcutsTest, SuperAndAltCombinations) {
    ASSERT_TRUE(registerCounting(HotKey{PhysicalKey::keyboard(0x16),
                                        {HotKeyModifier::meta, HotKeyModifier::alt},
                                        HotKeyScope::system,
                                        "super-alt-s"}));
    press("super+alt+s", 1);
    EXPECT_EQ(fired_, 1);
}

}  // namespace
}  // namespace pictavo
