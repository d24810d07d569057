#pragma once

#include <vector>

#include "core/platform/hotkey.h"

namespace pictavo {

// What the shortcut recorder returns: the key that completed the shortcut and the modifiers held
// when it went down, in the order control, shift, alt, meta (possibly none).
struct RecordedHotKey {
    PhysicalKey key;
    std::vector<HotKeyModifier> modifiers;

    friend bool operator==(const RecordedHotKey&, const RecordedHotKey&) = default;
};

}  // namespace pictavo
