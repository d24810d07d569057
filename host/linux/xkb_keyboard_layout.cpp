#include "host/linux/xkb_keyboard_layout.h"

#include <array>
#include <utility>

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

#include "host/linux/hid_evdev_table.h"

namespace pictavo {
namespace {

// The accent a dead key stands for, as the spacing character a key cap prints.
constexpr std::array<std::pair<xkb_keysym_t, std::string_view>, 13> kDeadKeyAccents{{
    {XKB_KEY_dead_grave, "`"},
    {XKB_KEY_dead_acute, "\u00B4"},  // ´
    {XKB_KEY_dead_circumflex, "^"},
    {XKB_KEY_dead_tilde, "~"},
    {XKB_KEY_dead_macron, "\u00AF"},       // ¯
    {XKB_KEY_dead_breve, "\u02D8"},        // ˘
    {XKB_KEY_dead_abovedot, "\u02D9"},     // ˙
    {XKB_KEY_dead_diaeresis, "\u00A8"},    // ¨
    {XKB_KEY_dead_abovering, "\u02DA"},    // ˚
    {XKB_KEY_dead_doubleacute, "\u02DD"},  // ˝
    {XKB_KEY_dead_caron, "\u02C7"},        // ˇ
    {XKB_KEY_dead_cedilla, "\u00B8"},      // ¸
    {XKB_KEY_dead_ogonek, "\u02DB"},       // ˛
}};

// Keypad usages (HID keyboard page): / * - + Enter 1-9 0 . (0x54-0x63), = (0x67), comma and
// AS/400 equal sign (0x85-0x86), and the extended keypad block 0xB0-0xDD.
bool isKeypad(PhysicalKey key) {
    if (!key.isKeyboard()) {
        return false;
    }
    const auto id = key.usageId();
    return (id >= 0x54 && id <= 0x63) || id == 0x67 || id == 0x85 || id == 0x86 ||
           (id >= 0xB0 && id <= 0xDD);
}

// The printable text of a keysym; none for control characters and keysyms without text.
std::optional<std::string> printableText(xkb_keysym_t keysym) {
    for (const auto& [dead, accent] : kDeadKeyAccents) {
        if (keysym == dead) {
            return std::string(accent);
        }
    }
    const std::uint32_t codePoint = xkb_keysym_to_utf32(keysym);
    const bool control = codePoint < 0x20 || (codePoint >= 0x7F && codePoint <= 0x9F);
    if (codePoint == 0 || control) {
        return std::nullopt;
    }
    std::array<char, 16> buffer{};  // one code point: at most 4 bytes and the terminator
    const int written = xkb_keysym_to_utf8(keysym, buffer.data(), buffer.size());
    if (written <= 1) {  // 0: no text; 1: only the terminator; -1: cannot happen here
        return std::nullopt;
    }
    return std::string(buffer.data(), static_cast<std::size_t>(written - 1));
}

}  // namespace

void XkbKeyboardLayout::ContextDeleter::operator()(xkb_context* context) const {
    xkb_context_unref(context);
}
void XkbKeyboardLayout::KeymapDeleter::operator()(xkb_keymap* keymap) const {
    xkb_keymap_unref(keymap);
}
void XkbKeyboardLayout::StateDeleter::operator()(xkb_state* state) const {
    xkb_state_unref(state);
}

XkbKeyboardLayout::XkbKeyboardLayout(ContextPtr context, KeymapPtr keymap, StatePtr state)
    : context_(std::move(context)), keymap_(std::move(keymap)), state_(std::move(state)) {}

XkbKeyboardLayout::~XkbKeyboardLayout() = default;

std::unique_ptr<XkbKeyboardLayout> XkbKeyboardLayout::fromKeymap(ContextPtr context,
                                                                 KeymapPtr keymap,
                                                                 std::uint32_t group) {
    StatePtr state(xkb_state_new(keymap.get()));
    if (!state) {
        return nullptr;
    }
    // Locking the group: the state's layout is then `group` for every key (wrapped by the
    // key's own rule where the key has fewer groups), with no modifier held or locked.
    xkb_state_update_mask(state.get(), 0, 0, 0, 0, 0, group);
    return std::unique_ptr<XkbKeyboardLayout>(
        new XkbKeyboardLayout(std::move(context), std::move(keymap), std::move(state)));
}

std::unique_ptr<XkbKeyboardLayout> XkbKeyboardLayout::fromNames(const Names& names) {
    ContextPtr context(xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
    if (!context) {
        return nullptr;
    }
    const xkb_rule_names rmlvo{
        names.rules.c_str(),   names.model.c_str(),   names.layout.c_str(),
        names.variant.c_str(), names.options.c_str(),
    };
    KeymapPtr keymap(xkb_keymap_new_from_names(context.get(), &rmlvo, XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keymap) {
        return nullptr;
    }
    return fromKeymap(std::move(context), std::move(keymap), 0);
}

std::unique_ptr<XkbKeyboardLayout> XkbKeyboardLayout::fromX11(xcb_connection_t* connection) {
    if (connection == nullptr || xcb_connection_has_error(connection) != 0) {
        return nullptr;
    }
    const int hasXkb = xkb_x11_setup_xkb_extension(
        connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
        XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr);
    if (hasXkb == 0) {
        return nullptr;
    }
    const std::int32_t device = xkb_x11_get_core_keyboard_device_id(connection);
    if (device == -1) {
        return nullptr;
    }
    ContextPtr context(xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
    if (!context) {
        return nullptr;
    }
    KeymapPtr keymap(xkb_x11_keymap_new_from_device(context.get(), connection, device,
                                                    XKB_KEYMAP_COMPILE_NO_FLAGS));
    if (!keymap) {
        return nullptr;
    }
    // The server's state only to learn the active group; held modifiers are not wanted.
    StatePtr serverState(xkb_x11_state_new_from_device(keymap.get(), connection, device));
    const xkb_layout_index_t group =
        serverState ? xkb_state_serialize_layout(serverState.get(), XKB_STATE_LAYOUT_EFFECTIVE) : 0;
    return fromKeymap(std::move(context), std::move(keymap), group);
}

std::optional<std::string> XkbKeyboardLayout::keyText(PhysicalKey key) const {
    const auto keycode = xKeycodeForUsage(key);
    if (!keycode) {
        return std::nullopt;
    }
    const auto code = static_cast<xkb_keycode_t>(*keycode);
    const xkb_layout_index_t layout = xkb_state_key_get_layout(state_.get(), code);
    if (layout == XKB_LAYOUT_INVALID) {
        return std::nullopt;  // the keymap has no such key
    }
    // The first level, or for keypad keys the first level that types something (the digit
    // level that Num Lock selects).
    const xkb_level_index_t levels =
        isKeypad(key) ? xkb_keymap_num_levels_for_key(keymap_.get(), code, layout) : 1;
    for (xkb_level_index_t level = 0; level < levels; ++level) {
        const xkb_keysym_t* syms = nullptr;
        const int count =
            xkb_keymap_key_get_syms_by_level(keymap_.get(), code, layout, level, &syms);
        if (count == 1) {
            if (auto text = printableText(syms[0])) {
                return text;
            }
        }
    }
    return std::nullopt;
}

}  // namespace pictavo
