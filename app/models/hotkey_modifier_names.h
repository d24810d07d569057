#pragma once

#include <string_view>

#include "core/platform/hotkey.h"

namespace pictavo {

// The names modifiers have in the settings file.
std::string_view modifierName(HotKeyModifier modifier);

// The modifier with that exact name; any other name is read as `control`, so a file written by
// a newer or foreign version still yields a usable shortcut.
HotKeyModifier modifierFromName(std::string_view name);

}  // namespace pictavo
