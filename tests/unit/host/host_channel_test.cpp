/*
 * Tests the channel through which a client controls the main window, and the key parsing behind
 * the tray shortcut. The first tests give MainWindow::keySequence tables of keys and modifiers
 * directly. The fixture then joins a client MethodChannel to a HostChannel over one local
 * messenger, so a call travels from encoded arguments to the window, whose state the tests read
 * back. The last tests switch overlay mode on a window of their own, without the channel.
 */
#include "host/host_channel.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QScreen>

#include "core/async/block_on.h"
#include "core/channel/local_messenger.h"

namespace pictavo {
namespace {

// A key is either one character or a name after "@". Function keys run from 1 to 35, so 0 and 36
// give nothing, and neither does "@f+9", which a lenient number parser would read as 9.
TEST(KeyEquivalentTest, FollowsTheTable) {
    // One character means one code point, not one byte: the four bytes f0 9f 98 80 decode to
    // 0x1F600 and are accepted, while the two letters "ab" are refused.
    const std::vector<std::pair<std::string, std::optional<QKeySequence>>> cases = {
        {"", std::nullopt},
        {"s", QKeySequence(Qt::Key_S)},
        {"\r", QKeySequence(Qt::Key_Return)},
        {"@f1", QKeySequence(Qt::Key_F1)},
        {"@f9", QKeySequence(Qt::Key_F9)},
        {"@f24", QKeySequence(Qt::Key_F24)},
        {"@f35", QKeySequence(Qt::Key_F35)},
        {"@f0", std::nullopt},
        {"@f36", std::nullopt},
        {"@fx", std::nullopt},
        {"@f", std::nullopt},
        {"@f+9", std::nullopt},
        {"@fwddelete", QKeySequence(Qt::Key_Delete)},
        {"@left", QKeySequence(Qt::Key_Left)},
        {"@right", QKeySequence(Qt::Key_Right)},
        {"@up", QKeySequence(Qt::Key_Up)},
        {"@down", QKeySequence(Qt::Key_Down)},
        {"@home", QKeySequence(Qt::Key_Home)},
        {"@end", QKeySequence(Qt::Key_End)},
        {"@pageup", QKeySequence(Qt::Key_PageUp)},
        {"@pagedown", QKeySequence(Qt::Key_PageDown)},
        {"@", std::nullopt},
        {"@nope", std::nullopt},
        {"ab", std::nullopt},
        {"\xf0\x9f\x98\x80", QKeySequence(static_cast<Qt::Key>(0x1F600))},
    };
    for (const auto& [key, expected] : cases) {
        EXPECT_EQ(MainWindow::keySequence(key, {}), expected) << key;
    }
}

TEST(KeyEquivalentTest, BecomesTheQtKeySequenceShownInTheMenu) {
    // Unknown modifier names are skipped without spoiling the key, so "1" with three of them is
    // plain Key_1. Qt's key codes for letters are those of the capitals: the bytes c3 b6 are 0xF6,
    // and the expected key is 0xD6.
    const std::vector<std::tuple<std::string, std::vector<std::string>, QKeySequence>> cases = {
        {"s", {"control", "shift"}, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {"@f9", {}, QKeySequence(Qt::Key_F9)},
        {"@f24", {"meta"}, QKeySequence(Qt::META | Qt::Key_F24)},
        {"@pagedown", {"alt"}, QKeySequence(Qt::ALT | Qt::Key_PageDown)},
        {"\x1b", {}, QKeySequence(Qt::Key_Escape)},
        {"\r", {}, QKeySequence(Qt::Key_Return)},
        {" ", {"control"}, QKeySequence(Qt::CTRL | Qt::Key_Space)},
        {"1", {"capsLock", "fn", "bogus"}, QKeySequence(Qt::Key_1)},
        {"\xc3\xb6", {}, QKeySequence(static_cast<Qt::Key>(0xD6))},  // ö shows as Ö
    };
    for (const auto& [key, modifiers, expected] : cases) {
        EXPECT_EQ(MainWindow::keySequence(key, modifiers), expected) << key;
    }
    // A valid modifier does not make up for an empty or unknown key; the result is nothing, not a
    // bare Ctrl.
    EXPECT_EQ(MainWindow::keySequence("", {"control"}), std::nullopt);
    EXPECT_EQ(MainWindow::keySequence("@bogus", {"control"}), std::nullopt);
}

class HostChannelTest : public ::testing::Test {
protected:
    // Waits for the reply, so a test can look at the window right after the call. An error reply
    // comes out of here as an exception.
    EncodableValue call(const std::string& method, EncodableValue arguments = {}) {
        return blockOn(client.invokeMethod(method, std::move(arguments)));
    }

    // Members are built in this order and destroyed in reverse, so the messenger and the window
    // exist before the host that is given both. The window sits in a pointer so that a test can
    // destroy it while the host lives on.
    LocalMessenger messenger;
    std::unique_ptr<MainWindow> window = std::make_unique<MainWindow>();
    HostChannel host{messenger, *window};
    MethodChannel client{messenger, "pictavo/host"};
};

TEST_F(HostChannelTest, OverlayModeArgumentFallsBackToOff) {
    // Each argument that should mean off follows a true, so the mode is on when it arrives.
    // Otherwise a call that ignored the argument would pass as well. Only a real boolean counts:
    // the string "true" and the number 1 turn the mode off.
    const std::vector<std::pair<EncodableValue, bool>> cases = {
        {EncodableValue(true), true}, {EncodableValue(false), false},
        {EncodableValue(true), true}, {EncodableValue(), false},
        {EncodableValue(true), true}, {EncodableValue("true"), false},
        {EncodableValue(true), true}, {EncodableValue(1), false},
        {EncodableValue(true), true}, {EncodableValue(EncodableList{true}), false},
    };
    for (const auto& [argument, expected] : cases) {
        EXPECT_TRUE(call("setOverlayMode", argument).isNull());
        EXPECT_EQ(window->overlayMode(), expected);
    }
}

TEST_F(HostChannelTest, TrayShortcutArgumentsFallBackToNothing) {
    using Map = EncodableMap;
    // Bad modifiers cost only the modifiers, while a bad key costs the whole shortcut. The list is
    // taken whole or not at all: with "control" and 3 in it the result is plain F9, not Ctrl+F9.
    const std::vector<std::pair<EncodableValue, std::optional<QKeySequence>>> cases = {
        {Map{{"key", "s"}, {"modifiers", EncodableList{"control", "shift"}}},
         QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)},
        {Map{{"key", "@f9"}}, QKeySequence(Qt::Key_F9)},
        {Map{{"key", "@f9"}, {"modifiers", "control"}}, QKeySequence(Qt::Key_F9)},
        {Map{{"key", "@f9"}, {"modifiers", EncodableList{"control", 3}}}, QKeySequence(Qt::Key_F9)},
        {Map{{"key", ""}, {"modifiers", EncodableList{"control"}}}, std::nullopt},
        {Map{{"key", "@nope"}}, std::nullopt},
        {Map{{"key", 42}}, std::nullopt},
        {Map{{"modifiers", EncodableList{"shift"}}}, std::nullopt},
        {EncodableValue("s"), std::nullopt},
        {EncodableValue(), std::nullopt},
    };
    for (const auto& [argument, expected] : cases) {
        window->setTrayShortcut("x", {});  // something to replace
        EXPECT_TRUE(call("setTrayShortcut", argument).isNull());
        EXPECT_EQ(window->trayShortcut(), expected);
    }
}

TEST_F(HostChannelTest, ReleasingTheHiddenWindowLeavesAShownOneAlone) {
    window->show();
    EXPECT_TRUE(call("releaseHiddenWindow").isNull());
    EXPECT_NE(window->windowHandle(), nullptr);
    // Hiding a Qt widget keeps its native window, so the null handle below is the work of the
    // release call.
    window->hide();
    EXPECT_TRUE(call("releaseHiddenWindow").isNull());
    EXPECT_EQ(window->windowHandle(), nullptr);
}

// While the window exists, an unknown method is an error for the caller, unlike in the next test.
TEST_F(HostChannelTest, OtherMethodsAreNotImplemented) {
    EXPECT_THROW(call("setWindowLevel", 3), MissingPluginError);
}

// With the window gone even an unknown name succeeds, so the check for the window outranks the
// method's name. A late call during shutdown therefore gets null instead of an error.
TEST_F(HostChannelTest, CallsAfterTheWindowIsGoneSucceedAndDoNothing) {
    window.reset();
    EXPECT_TRUE(call("setOverlayMode", true).isNull());
    EXPECT_TRUE(call("setTrayShortcut", EncodableMap{{"key", "s"}}).isNull());
    EXPECT_TRUE(call("anythingElse").isNull());
}

TEST(OverlayModeTest, CoversThePrimaryScreenAndRestoresEverything) {
    MainWindow window;
    window.setGeometry(100, 120, 480, 460);
    window.show();
    const Qt::WindowFlags before = window.windowFlags();
    const QRect geometry = window.geometry();

    window.setOverlayMode(true);
    EXPECT_TRUE(window.overlayMode());
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowStaysOnTopHint);
    // Qt hides a widget when its window flags change, so a shown window has to be shown again
    // after each switch.
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.geometry(), QGuiApplication::primaryScreen()->geometry());

    // A repeated request changes nothing, not even what is saved for the way back.
    window.setOverlayMode(true);
    // One off undoes two ons: the mode is a switch, not a counter.
    window.setOverlayMode(false);
    EXPECT_FALSE(window.overlayMode());
    EXPECT_EQ(window.windowFlags(), before);
    EXPECT_FALSE(window.windowState() & Qt::WindowFullScreen);
    EXPECT_EQ(window.geometry(), geometry);
    EXPECT_TRUE(window.isVisible());
}

// The counterpart to showing the window again: that must happen only if it was visible before the
// switch.
TEST(OverlayModeTest, AHiddenWindowStaysHidden) {
    MainWindow window;
    window.setOverlayMode(true);
    EXPECT_FALSE(window.isVisible());
    window.setOverlayMode(false);
    EXPECT_FALSE(window.isVisible());
    window.setOverlayMode(false);  // off without on: nothing happens
    EXPECT_FALSE(window.overlayMode());
}

}  // namespace
}  // namespace pictavo
