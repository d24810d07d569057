#include "host/linux/x11_global_shortcuts.h"

#include <QtGui/qguiapplication_platform.h>
#include <QGuiApplication>

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>

#include <xcb/xcb.h>

#include "core/util/log.h"
#include "core/util/malloc_ptr.h"
#include "host/linux/hid_evdev_table.h"

namespace pictavo {
namespace {

constexpr std::uint8_t kBadAccess = 10;
constexpr std::uint32_t kNumLockKeysym = 0xFF7F;  // XK_Num_Lock
// The core modifier bits of a key event's state (Shift, Lock, Control, Mod1-Mod5); the rest
// are pointer buttons and, for XKB-aware clients, the keyboard group.
constexpr std::uint16_t kModifierBits = 0xFF;

// X keycodes are evdev codes plus 8 (X keycodes start at 8).
constexpr int kXKeycodeOffset = 8;

// evdev code → usage ID, for the codes an X keycode can carry. Where several usages share a
// code, the first in the table wins: it is the key's usual name (Backslash, Delete, Stop...).
std::array<int, 256> makeUsageByEvdev() {
    std::array<int, 256> usages{};
    for (const HidEvdevEntry& entry : hidEvdevTable()) {
        const auto code = static_cast<std::size_t>(entry.evdevCode);
        if (code < usages.size() && usages[code] == 0) {
            usages[code] = entry.usageId;
        }
    }
    return usages;
}

std::optional<PhysicalKey> physicalKeyOfKeycode(std::int64_t keycode) {
    static const std::array<int, 256> usageByEvdev = makeUsageByEvdev();
    const std::int64_t evdev = keycode - kXKeycodeOffset;
    if (evdev <= 0 || evdev >= static_cast<std::int64_t>(usageByEvdev.size())) {
        return std::nullopt;
    }
    const int usageId = usageByEvdev[static_cast<std::size_t>(evdev)];
    if (usageId == 0) {
        return std::nullopt;
    }
    return PhysicalKey::keyboard(usageId);
}

}  // namespace

std::unique_ptr<X11GlobalShortcuts> X11GlobalShortcuts::create() {
    auto* application = qGuiApp;
    if (!application) {
        return nullptr;
    }
    auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection()) {
        return nullptr;
    }
    xcb_connection_t* connection = x11->connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen) {
        return nullptr;
    }
    return std::unique_ptr<X11GlobalShortcuts>(new X11GlobalShortcuts(connection, screen->root));
}

X11GlobalShortcuts::X11GlobalShortcuts(xcb_connection_t* connection, std::uint32_t root)
    : connection_(connection), root_(root) {
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11GlobalShortcuts::~X11GlobalShortcuts() {
    // Without the application, Qt's connection is gone and so are its grabs.
    if (QCoreApplication::instance()) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
        ungrab(grabs_);
    }
}

std::uint16_t X11GlobalShortcuts::modifierMask(const std::vector<HotKeyModifier>& modifiers) {
    std::uint16_t mask = 0;
    for (const HotKeyModifier modifier : modifiers) {
        switch (modifier) {
            case HotKeyModifier::control:
                mask |= XCB_MOD_MASK_CONTROL;
                break;
            case HotKeyModifier::shift:
                mask |= XCB_MOD_MASK_SHIFT;
                break;
            case HotKeyModifier::alt:
                mask |= XCB_MOD_MASK_1;
                break;
            case HotKeyModifier::meta:
                mask |= XCB_MOD_MASK_4;
                break;
            case HotKeyModifier::capsLock:  // a lock: ignored like the other lock states
            case HotKeyModifier::fn:        // never reaches the X server
                break;
        }
    }
    return mask;
}

bool X11GlobalShortcuts::canRegister(PhysicalKey key) const {
    const auto keycode = xKeycodeForUsage(key);
    if (!keycode) {
        return false;
    }
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    return *keycode >= setup->min_keycode && *keycode <= setup->max_keycode;
}

std::optional<PhysicalKey> X11GlobalShortcuts::physicalKeyOf(quint32 nativeScanCode) const {
    return physicalKeyOfKeycode(nativeScanCode);
}

std::vector<PhysicalKey> X11GlobalShortcuts::pressedKeys() const {
    MallocPtr<xcb_query_keymap_reply_t> keymap(
        xcb_query_keymap_reply(connection_, xcb_query_keymap(connection_), nullptr));
    std::vector<PhysicalKey> pressed;
    if (!keymap) {
        return pressed;
    }
    // One bit per keycode, keycode 8 × byte + bit.
    for (std::size_t byte = 0; byte < std::size(keymap->keys); ++byte) {
        for (int bit = 0; bit < 8; ++bit) {
            if ((keymap->keys[byte] & (1U << bit)) == 0) {
                continue;
            }
            const auto keycode =
                static_cast<std::int64_t>(byte * 8 + static_cast<std::size_t>(bit));
            if (const auto key = physicalKeyOfKeycode(keycode)) {
                pressed.push_back(*key);
            }
        }
    }
    return pressed;
}

std::uint16_t X11GlobalShortcuts::queryNumLockMask() const {
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    const auto mappingCookie = xcb_get_modifier_mapping(connection_);
    const std::uint8_t firstKeycode = setup->min_keycode;
    const std::uint8_t keycodeCount = setup->max_keycode - setup->min_keycode + 1;
    const auto keyboardCookie = xcb_get_keyboard_mapping(connection_, firstKeycode, keycodeCount);

    MallocPtr<xcb_get_modifier_mapping_reply_t> mapping(
        xcb_get_modifier_mapping_reply(connection_, mappingCookie, nullptr));
    MallocPtr<xcb_get_keyboard_mapping_reply_t> keyboard(
        xcb_get_keyboard_mapping_reply(connection_, keyboardCookie, nullptr));
    if (!mapping || !keyboard || keyboard->keysyms_per_keycode == 0) {
        return 0;
    }

    // The keycodes that carry Num_Lock at any level.
    std::array<bool, 256> isNumLock{};
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(keyboard.get());
    const int keysymCount = xcb_get_keyboard_mapping_keysyms_length(keyboard.get());
    for (int i = 0; i < keysymCount; ++i) {
        if (keysyms[i] == kNumLockKeysym) {
            isNumLock[static_cast<std::size_t>(firstKeycode + i / keyboard->keysyms_per_keycode)] =
                true;
        }
    }

    // The modifiers (Shift, Lock, Control, Mod1..Mod5, in that order) those keycodes set.
    const xcb_keycode_t* modifierKeycodes = xcb_get_modifier_mapping_keycodes(mapping.get());
    const int perModifier = mapping->keycodes_per_modifier;
    std::uint16_t mask = 0;
    for (int modifier = 0; modifier < 8; ++modifier) {
        for (int i = 0; i < perModifier; ++i) {
            const xcb_keycode_t keycode = modifierKeycodes[modifier * perModifier + i];
            if (keycode != 0 && isNumLock[keycode]) {
                mask |= static_cast<std::uint16_t>(1U << modifier);
            }
        }
    }
    return mask;
}

std::vector<std::uint16_t> X11GlobalShortcuts::lockVariants() const {
    std::vector<std::uint16_t> variants{0, XCB_MOD_MASK_LOCK};
    if (numLockMask_ != 0 && numLockMask_ != XCB_MOD_MASK_LOCK) {
        variants.push_back(numLockMask_);
        variants.push_back(static_cast<std::uint16_t>(numLockMask_ | XCB_MOD_MASK_LOCK));
    }
    return variants;
}

void X11GlobalShortcuts::ungrab(const std::vector<Grab>& grabs) {
    // Checked, so that the releases have reached the server when this returns: another
    // client may take the combination right after.
    std::vector<xcb_void_cookie_t> cookies;
    cookies.reserve(grabs.size());
    for (const Grab& grab : grabs) {
        cookies.push_back(xcb_ungrab_key_checked(connection_, grab.keycode, root_, grab.modifiers));
    }
    for (const auto& cookie : cookies) {
        std::free(xcb_request_check(connection_, cookie));
    }
}

Task<void> X11GlobalShortcuts::unregisterAll() {
    registrations_.clear();
    ungrab(std::exchange(grabs_, {}));
    // The key history stays: a key held across a re-registration still only repeats.
    co_return;
}

Task<bool> X11GlobalShortcuts::registerHotKey(HotKey hotKey, std::function<void()> onKeyDown) {
    if (!canRegister(hotKey.key)) {
        co_return false;
    }
    const auto keycode = static_cast<std::uint8_t>(*xKeycodeForUsage(hotKey.key));
    const std::uint16_t modifiers = modifierMask(hotKey.modifiers);
    numLockMask_ = queryNumLockMask();

    std::vector<std::uint16_t> sets;
    std::vector<xcb_void_cookie_t> cookies;
    for (const std::uint16_t variant : lockVariants()) {
        const auto set = static_cast<std::uint16_t>(modifiers | variant);
        sets.push_back(set);
        // owner_events false: the press goes to the root window even when one of this
        // program's own windows has the focus, so the filter always sees it.
        cookies.push_back(xcb_grab_key_checked(connection_, 0, root_, set, keycode,
                                               XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    }

    std::vector<Grab> held;
    bool conflict = false;
    int otherError = 0;
    for (std::size_t i = 0; i < cookies.size(); ++i) {
        MallocPtr<xcb_generic_error_t> error(xcb_request_check(connection_, cookies[i]));
        if (!error) {
            held.push_back(Grab{keycode, sets[i]});
        } else if (error->error_code == kBadAccess) {
            conflict = true;
        } else if (otherError == 0) {
            otherError = error->error_code;
        }
    }

    if (conflict || otherError != 0) {
        // Another registration of this program may hold the same combination: keep those.
        std::erase_if(held, [&](const Grab& grab) {
            return std::any_of(grabs_.begin(), grabs_.end(), [&](const Grab& earlier) {
                return earlier.keycode == grab.keycode && earlier.modifiers == grab.modifiers;
            });
        });
        ungrab(held);
        if (otherError != 0) {
            throw std::runtime_error("X11 key grab failed with X error " +
                                     std::to_string(otherError));
        }
        co_return false;
    }

    grabs_.insert(grabs_.end(), held.begin(), held.end());
    registrations_.push_back(Registration{keycode, modifiers, std::move(onKeyDown)});
    co_return true;
}

bool X11GlobalShortcuts::nativeEventFilter(const QByteArray& eventType, void* message,
                                           qintptr* /*result*/) {
    if (eventType != "xcb_generic_event_t" || registrations_.empty()) {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const std::uint8_t type = event->response_type & 0x7F;
    if (type == XCB_KEY_PRESS) {
        const auto* press = static_cast<const xcb_key_press_event_t*>(message);
        if (press->event != root_) {
            return false;
        }
        return handleKeyPress(press->detail, press->state, press->time);
    }
    if (type == XCB_KEY_RELEASE) {
        // From any window: a grab taken over by one of this program's popups moves the
        // release there.
        const auto* release = static_cast<const xcb_key_release_event_t*>(message);
        noteKeyRelease(release->detail, release->time);
    }
    return false;
}

bool X11GlobalShortcuts::handleKeyPress(std::uint8_t keycode, std::uint16_t state,
                                        std::uint32_t time) {
    const auto locks = static_cast<std::uint16_t>(XCB_MOD_MASK_LOCK | numLockMask_);
    const auto modifiers = static_cast<std::uint16_t>(state & kModifierBits & ~locks);

    std::vector<std::function<void()>> handlers;
    for (const Registration& registration : registrations_) {
        if (registration.keycode == keycode && registration.modifiers == modifiers) {
            handlers.push_back(registration.onKeyDown);
        }
    }
    if (handlers.empty()) {
        return false;
    }

    KeyHistory& key = keys_[keycode];
    const bool heldDown = key.down && time - key.lastPress < kRepeatWindowMs;
    const bool releaseThenPress = !key.down && key.released && time == key.lastRelease;
    key.down = true;
    key.lastPress = time;
    if (heldDown || releaseThenPress) {
        return true;  // auto-repeat of a press that already ran the handler
    }

    // The handlers may register or unregister shortcuts: they run from a copy, and nothing of
    // this object is touched after them.
    for (const auto& handler : handlers) {
        if (!handler) {
            continue;
        }
        try {
            handler();
        } catch (const std::exception& error) {
            qCWarning(logX11, "global shortcut handler failed: %s", error.what());
        } catch (...) {
            qCWarning(logX11, "global shortcut handler failed");
        }
    }
    return true;
}

void X11GlobalShortcuts::noteKeyRelease(std::uint8_t keycode, std::uint32_t time) {
    KeyHistory& key = keys_[keycode];
    key.down = false;
    key.released = true;
    key.lastRelease = time;
}

}  // namespace pictavo
