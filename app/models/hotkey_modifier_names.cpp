/*
 * Maps modifiers to their names in the settings and back by searching one table, so both
 * directions agree.
 */
#include "app/models/hotkey_modifier_names.h"

#include <array>
#include <utility>

namespace pictavo {
namespace {

constexpr std::array<std::pair<HotKeyModifier, std::string_view>, 6> kNames{{
    {HotKeyModifier::alt, "alt"},
    {HotKeyModifier::capsLock, "capsLock"},
    {HotKeyModifier::control, "control"},
    {HotKeyModifier::fn, "fn"},
    {HotKeyModifier::meta, "meta"},
    {HotKeyModifier::shift, "shift"},
}};

}  // namespace

std::string_view modifierName(HotKeyModifier modifier) {
    for (const auto& [value, name] : kNames) {
        if (value == modifier) {
            return name;
        }
    }
    // Reached for a value the table lacks: it would be saved as control and come back as control,
    // so a new enumerator needs its own row above.
    return "control";
}

HotKeyModifier modifierFromName(std::string_view name) {
    for (const auto& [value, known] : kNames) {
        if (known == name) {
            return value;
        }
    }
    return HotKeyModifier::control;
}

}  // namespace pictavo
