#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/platform/keyboard_layout.h"

struct xcb_connection_t;
struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace pictavo {

// A keyboard layout read from an xkbcommon keymap: what each physical key types.
//
// A key's text is the keysym on the first shift level of the active group (layout), through
// USB HID usage → evdev code → X keycode (evdev + 8), as UTF-8. Keys that type nothing printable
// (modifiers, F-keys, Enter, Esc and so on) give none. Two refinements keep labels readable:
//  - keypad keys give what they type with Num Lock on ("5", not KP_Begin); their first level
//    is the navigation keysym, which types nothing;
//  - dead keys give their spacing accent ("^" for dead_circumflex, "´" for dead_acute).
//
// The layout is a snapshot: the keymap and active group at creation. Immutable afterwards, so
// it may be read from any thread.
class XkbKeyboardLayout final : public KeyboardLayout {
public:
    // RMLVO names for xkb_keymap_new_from_names. Empty fields are xkeyboard-config's defaults
    // (not the XKB_DEFAULT_* environment: the result does not depend on who runs it).
    struct Names {
        std::string rules = "evdev";
        std::string model = "pc105";
        std::string layout = "us";
        std::string variant;
        std::string options;
    };

    // The keymap that the names select, in its first group. None when xkbcommon cannot compile
    // it (an unknown layout, no xkeyboard-config data).
    static std::unique_ptr<XkbKeyboardLayout> fromNames(const Names& names);

    // The X server's current keymap of the core keyboard, in the group active now. None when
    // the server lacks the XKB extension or the keymap cannot be read.
    static std::unique_ptr<XkbKeyboardLayout> fromX11(xcb_connection_t* connection);

    ~XkbKeyboardLayout() override;

    std::optional<std::string> keyText(PhysicalKey key) const override;

    struct ContextDeleter {
        void operator()(xkb_context* context) const;
    };
    struct KeymapDeleter {
        void operator()(xkb_keymap* keymap) const;
    };
    struct StateDeleter {
        void operator()(xkb_state* state) const;
    };
    using ContextPtr = std::unique_ptr<xkb_context, ContextDeleter>;
    using KeymapPtr = std::unique_ptr<xkb_keymap, KeymapDeleter>;
    using StatePtr = std::unique_ptr<xkb_state, StateDeleter>;

private:
    XkbKeyboardLayout(ContextPtr context, KeymapPtr keymap, StatePtr state);

    static std::unique_ptr<XkbKeyboardLayout> fromKeymap(ContextPtr context, KeymapPtr keymap,
                                                         std::uint32_t group);

    ContextPtr context_;
    KeymapPtr keymap_;
    // No modifiers, only the group locked: tells which group each key uses.
    StatePtr state_;
};

}  // namespace pictavo
