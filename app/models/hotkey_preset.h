#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/models/app_settings.h"
#include "core/platform/hotkey.h"
#include "core/platform/keyboard_layout.h"

namespace pictavo {

// How shortcut labels are written: "Ctrl+Shift+S" for Linux users, "⌃⇧S" on macOS.
enum class LabelStyle { plain, mac };

#ifdef __APPLE__
inline constexpr LabelStyle kPlatformLabelStyle = LabelStyle::mac;
#else
inline constexpr LabelStyle kPlatformLabelStyle = LabelStyle::plain;
#endif

// One of the capture-shortcut presets offered in the settings.
struct HotKeyPreset {
    std::string id;
    PhysicalKey key;
    std::vector<HotKeyModifier> modifiers;

    std::string label(const KeyboardLayout& layout, LabelStyle style = kPlatformLabelStyle) const;
    HotKey toHotKey() const;

    // The preset with that id; the first preset when none has it.
    static const HotKeyPreset& byId(std::string_view id);
};

// In the order the settings screen lists them; the first is the fallback.
const std::vector<HotKeyPreset>& hotKeyPresets();

// A system-wide shortcut for the global-shortcut facility, with a fresh identifier.
HotKey makeHotKey(PhysicalKey key, std::vector<HotKeyModifier> modifiers);
HotKey makeHotKey(const HotKeyBinding& binding);

// The capture shortcut the settings ask for; none for "none".
std::optional<HotKey> resolveHotKey(const AppSettings& settings);

std::string formatModifiers(const std::vector<HotKeyModifier>& modifiers,
                            LabelStyle style = kPlatformLabelStyle);
// Key texts come from `layout`, the keyboard the user types on.
std::string keyLabel(PhysicalKey key, const KeyboardLayout& layout,
                     LabelStyle style = kPlatformLabelStyle);
std::string formatHotKey(PhysicalKey key, const std::vector<HotKeyModifier>& modifiers,
                         const KeyboardLayout& layout, LabelStyle style = kPlatformLabelStyle);

std::string resolveHotKeyLabel(const AppSettings& settings, const KeyboardLayout& layout,
                               LabelStyle style = kPlatformLabelStyle);
std::optional<std::string> recordedHotKeyLabel(const AppSettings& settings,
                                               const KeyboardLayout& layout,
                                               LabelStyle style = kPlatformLabelStyle);
bool hasCustomHotKey(const AppSettings& settings);

}  // namespace pictavo
