/*
 * Makes a recorded key and its modifiers the custom shortcut in a changed copy of the settings.
 */
#include "app/models/custom_hotkey.h"

#include "app/models/hotkey_modifier_names.h"

namespace pictavo {

AppSettings withCustomHotKey(const AppSettings& settings, PhysicalKey key,
                             const std::vector<HotKeyModifier>& modifiers) {
    std::vector<std::string> names;
    names.reserve(modifiers.size());
    for (const HotKeyModifier modifier : modifiers) {
        names.emplace_back(modifierName(modifier));
    }
    // A key id already in the record stays, but customKey looks at the usage first, so the new key
    // wins.
    return settings.copyWith({.hotKeyPresetId = std::string("custom"),
                              .customHotKeyUsage = key.usage,
                              .customHotKeyModifiers = std::move(names)});
}

}  // namespace pictavo
