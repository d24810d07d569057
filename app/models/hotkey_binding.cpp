/*
 * Holds a key with its modifiers, converts the pair to and from JSON, and compares it by meaning.
 * The list keeps the order and repetitions it was given, and toJson writes it that way, while
 * equality and hashing go through modifierMask, which drops both.
 */
#include "app/models/hotkey_binding.h"

#include <functional>
#include <utility>

#include "app/models/hotkey_modifier_names.h"
#include "app/models/hotkey_preset.h"
#include "app/models/settings_json_reader.h"

namespace pictavo {
namespace {

// The set of modifiers as bits: order and repetitions drop out.
unsigned modifierMask(const std::vector<HotKeyModifier>& modifiers) {
    unsigned mask = 0;
    for (const HotKeyModifier modifier : modifiers) {
        // The enumerator's value picks the bit, so it must stay below the bit width of unsigned. A
        // modifier with value 2 sets the mask to 4, and a second copy of it leaves 4.
        mask |= 1u << static_cast<unsigned>(modifier);
    }
    return mask;
}

}  // namespace

HotKeyBinding::HotKeyBinding(PhysicalKey key, std::vector<HotKeyModifier> modifiers)
    : key_(key), modifiers_(std::move(modifiers)) {}

std::string HotKeyBinding::label(const KeyboardLayout& layout) const {
    return formatHotKey(key_, modifiers_, layout);
}

Json HotKeyBinding::toJson() const {
    Json names = Json::array();
    for (const HotKeyModifier modifier : modifiers_) {
        names.push_back(std::string(modifierName(modifier)));
    }
    Json object = Json::object();
    object["usage"] = key_.usage;
    object["modifiers"] = std::move(names);
    return object;
}

std::optional<HotKeyBinding> HotKeyBinding::fromJson(const Json& value) {
    if (!value.is_object()) {
        return std::nullopt;
    }
    const auto usageEntry = value.find("usage");
    if (usageEntry == value.end()) {
        return std::nullopt;
    }
    const auto usage = settings_json::asInteger(*usageEntry);
    if (!usage) {
        return std::nullopt;
    }
    std::vector<HotKeyModifier> modifiers;
    for (const std::string& name : settings_json::stringList(value, "modifiers")) {
        // An unknown name becomes control instead of rejecting the binding, so two unknown names
        // compare equal to a single control.
        modifiers.push_back(modifierFromName(name));
    }
    return HotKeyBinding(PhysicalKey{*usage}, std::move(modifiers));
}

bool operator==(const HotKeyBinding& a, const HotKeyBinding& b) {
    return a.key_ == b.key_ && modifierMask(a.modifiers_) == modifierMask(b.modifiers_);
}

// Built from the same mask as operator==, since equal bindings must hash alike in unordered
// containers.
std::size_t HotKeyBinding::hash() const {
    const std::size_t keyHash = std::hash<std::int64_t>{}(key_.usage);
    const std::size_t modifiersHash = std::hash<unsigned>{}(modifierMask(modifiers_));
    // boost::hash_combine's mixing step.
    return keyHash ^ (modifiersHash + 0x9e3779b97f4a7c15ull + (keyHash << 6) + (keyHash >> 2));
}

}  // namespace pictavo
