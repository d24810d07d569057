#pragma once

#include <QAbstractNativeEventFilter>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/platform/global_shortcut_facility.h"

struct xcb_connection_t;

namespace pictavo {

// System-wide shortcuts on X11: a passive key grab on the root window, on Qt's own xcb
// connection, with a native event filter that sees the grabbed key presses on the UI thread.
//
// - The physical key (USB HID usage) becomes an X keycode through the evdev table (evdev + 8).
// - Modifiers: control → ControlMask, shift → ShiftMask, alt → Mod1, meta → Mod4 (Super).
//   capsLock and fn add nothing: Fn never reaches the X server (the keyboard handles it), and
//   Caps Lock is a lock, which is ignored on purpose so that a shortcut works whatever the lock
//   state (as its label, which never shows either of them, promises).
// - Each combination is grabbed four times: as is, with Lock, with Num Lock and with both, so
//   it works with Caps Lock or Num Lock on. Num Lock's modifier is read from the server's
//   modifier mapping at each registration (Mod2 on most, but not all, setups); a keyboard
//   without Num_Lock in its keymap needs only the Lock variants.
// - Conflicts are reported: every grab is checked, and another client's grab of any variant
//   (BadAccess) makes registerHotKey release what it got and answer false.
// - A held key repeats; the handler runs once per physical press. Repeats are recognised in
//   both of X's ways: without XKB detectable auto-repeat (so on Qt's connection, measured under
//   Xvfb) each repeat is a release and a press with the same timestamp; with it, repeats are
//   presses without a release in between. A press that follows the previous press or repeat of
//   the same key by more than kRepeatWindowMs counts as new even when no release was seen, so
//   a release that never reached this connection cannot swallow later presses.
// - While another client (or a menu of this program) holds an active keyboard grab, no
//   passive grab fires: X delivers those keys to the grabbing client.
class X11GlobalShortcuts final : public GlobalShortcutFacility, private QAbstractNativeEventFilter {
public:
    // The longest gap between two events of one held key that still counts as auto-repeat:
    // longer than any usual repeat delay (desktops offer up to 2 s).
    static constexpr std::uint32_t kRepeatWindowMs = 2500;

    // On Qt's connection to the X server; none when the application does not run on Qt's xcb
    // platform (Wayland, offscreen). Needs the QGuiApplication, and must be destroyed before it.
    static std::unique_ptr<X11GlobalShortcuts> create();

    ~X11GlobalShortcuts() override;
    X11GlobalShortcuts(const X11GlobalShortcuts&) = delete;
    X11GlobalShortcuts& operator=(const X11GlobalShortcuts&) = delete;

    Task<void> unregisterAll() override;
    // False, with nothing of it held, when another client holds the combination in any of its
    // lock variants, and for a key without X keycode (so the user picks another shortcut).
    // Another X error is an exception.
    Task<bool> registerHotKey(HotKey hotKey, std::function<void()> onKeyDown) override;
    bool canRegister(PhysicalKey key) const override;
    bool reportsConflicts() const override { return true; }
    // The X keycode less 8 is the evdev code, which the kernel's HID table turns back into a
    // usage (the first usage where several share a code).
    std::optional<PhysicalKey> physicalKeyOf(quint32 nativeScanCode) const override;
    // The server's keymap (a round trip), so keys held before the query count whoever had the
    // focus when they went down.
    std::vector<PhysicalKey> pressedKeys() const override;

    // The X core modifier mask that the hot key's modifiers ask for.
    static std::uint16_t modifierMask(const std::vector<HotKeyModifier>& modifiers);

private:
    X11GlobalShortcuts(xcb_connection_t* connection, std::uint32_t root);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    bool handleKeyPress(std::uint8_t keycode, std::uint16_t state, std::uint32_t time);
    void noteKeyRelease(std::uint8_t keycode, std::uint32_t time);

    // The modifier bit that Num Lock sets; 0 when the keymap has no Num_Lock on a modifier.
    std::uint16_t queryNumLockMask() const;
    std::vector<std::uint16_t> lockVariants() const;

    struct Registration {
        std::uint8_t keycode;
        std::uint16_t modifiers;
        std::function<void()> onKeyDown;
    };
    struct Grab {
        std::uint8_t keycode;
        std::uint16_t modifiers;  // with the lock bits of the variant
    };
    void ungrab(const std::vector<Grab>& grabs);

    struct KeyHistory {
        bool down = false;
        bool released = false;  // whether lastRelease holds a release
        std::uint32_t lastPress = 0;
        std::uint32_t lastRelease = 0;
    };

    xcb_connection_t* connection_;
    std::uint32_t root_;
    std::uint16_t numLockMask_ = 0;
    std::vector<Registration> registrations_;
    std::vector<Grab> grabs_;
    std::array<KeyHistory, 256> keys_{};
};

}  // namespace pictavo
