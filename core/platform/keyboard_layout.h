#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/platform/hotkey.h"

namespace pictavo {

// The user's keyboard layout as far as shortcut labels need it: what a physical key types.
class KeyboardLayout {
public:
    virtual ~KeyboardLayout() = default;

    // The text the key types without modifiers in the current layout, in UTF-8; nothing when
    // the key types no printable text (or the layout does not know it).
    virtual std::optional<std::string> keyText(PhysicalKey key) const = 0;
};

}  // namespace pictavo
