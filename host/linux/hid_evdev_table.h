#pragma once

#include <optional>
#include <span>

#include "core/platform/hotkey.h"

namespace pictavo {

struct HidEvdevEntry {
    int usageId;    // USB HID keyboard usage ID (page 7)
    int evdevCode;  // Linux KEY_* code
};

// Every keyboard usage that the Linux kernel's HID input layer turns into a key code (its
// `hid_keyboard` table; usages it calls "unknown" are left out), in usage order.
std::span<const HidEvdevEntry> hidEvdevTable();

// The evdev code the kernel reports for a key of the keyboard page; none for other pages and
// for usages the kernel does not map.
std::optional<int> evdevCodeForUsage(PhysicalKey key);

// The X keycode of the key: evdev + 8 (the X servers' evdev keycodes: Xorg with libinput or
// evdev, Xwayland, Xvfb).
std::optional<int> xKeycodeForUsage(PhysicalKey key);

}  // namespace pictavo
