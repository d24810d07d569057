#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "core/platform/hotkey.h"

namespace pictavo {

// The label of a special key, in both forms: `plain` for the plain label style (Linux),
// `mac` for the macOS symbol that the macOS labels use.
struct KeyName {
    std::string_view plain;
    std::string_view mac;
};

struct SpecialKey {
    PhysicalKey key;
    KeyName name;
};

// Every special key with its two labels, in a fixed order.
std::span<const SpecialKey> specialKeys();

// The labels of `key` when it is a special key; none otherwise.
std::optional<KeyName> specialKeyName(PhysicalKey key);

}  // namespace pictavo
