#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/platform/hotkey.h"
#include "core/platform/keyboard_layout.h"

namespace pictavo {

using Json = nlohmann::ordered_json;

// A key combination kept in the settings (the recording shortcuts).
class HotKeyBinding {
public:
    HotKeyBinding(PhysicalKey key, std::vector<HotKeyModifier> modifiers);

    PhysicalKey key() const { return key_; }
    const std::vector<HotKeyModifier>& modifiers() const { return modifiers_; }

    // formatHotKey of the key and modifiers, in this platform's label style.
    std::string label(const KeyboardLayout& layout) const;

    Json toJson() const;
    // None for anything that is not an object with an integer "usage". Throws SettingsFormatError
    // when "modifiers" is neither missing, null nor an array of strings.
    static std::optional<HotKeyBinding> fromJson(const Json& value);

    // Same key, and each modifier list holds every modifier of the other.
    friend bool operator==(const HotKeyBinding& a, const HotKeyBinding& b);
    std::size_t hash() const;

private:
    PhysicalKey key_;
    std::vector<HotKeyModifier> modifiers_;
};

}  // namespace pictavo

template <>
struct std::hash<pictavo::HotKeyBinding> {
    std::size_t operator()(const pictavo::HotKeyBinding& binding) const { return binding.hash(); }
};
