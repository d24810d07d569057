#pragma once

#include <vector>

#include "app/models/app_settings.h"
#include "core/platform/hotkey.h"

namespace pictavo {

// The settings with a recorded shortcut made the capture shortcut: preset "custom", the key's USB
// HID usage and the modifiers' names in the order given.
AppSettings withCustomHotKey(const AppSettings& settings, PhysicalKey key,
                             const std::vector<HotKeyModifier>& modifiers);

}  // namespace pictavo
