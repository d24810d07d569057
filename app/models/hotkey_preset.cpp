#include "app/models/hotkey_preset.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

#include <QString>
#include <QTextBoundaryFinder>
#include <QUuid>

#include "app/models/hotkey_modifier_names.h"
#include "app/models/key_names.h"
#include "app/models/logical_keys.h"

namespace pictavo {
namespace {

constexpr std::string_view kNonePresetId = "none";
constexpr std::string_view kCustomPresetId = "custom";

// A label for a key that no table names (an empty label becomes "Key").
constexpr std::string_view kUnnamedKeyLabel = "Key";
constexpr std::string_view kNoShortcutLabel = "None";

struct ModifierLabel {
    HotKeyModifier modifier;
    std::string_view mac;    // the macOS symbol
    std::string_view plain;  // the plain name, written with a "+" after it
};

// The fixed order of every label; capsLock and fn never appear.
constexpr std::array<ModifierLabel, 4> kModifierLabels{{
    {HotKeyModifier::control, "\u2303", "Ctrl"},  // ⌃
    {HotKeyModifier::alt, "\u2325", "Alt"},       // ⌥
    {HotKeyModifier::shift, "\u21E7", "Shift"},   // ⇧
    {HotKeyModifier::meta, "\u2318", "Super"},    // ⌘
}};

std::string newIdentifier() {
    // QUuid::createUuid draws from the system's random source and marks the result as
    // version 4 (random), variant DCE; the tests check both.
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
}

std::vector<HotKeyModifier> customModifiers(const AppSettings& settings) {
    std::vector<HotKeyModifier> modifiers;
    modifiers.reserve(settings.customHotKeyModifiers().size());
    for (const auto& name : settings.customHotKeyModifiers()) {
        modifiers.push_back(modifierFromName(name));
    }
    return modifiers;
}

// The physical key of the custom shortcut, or none.
std::optional<PhysicalKey> customKey(const AppSettings& settings) {
    if (const auto usage = settings.customHotKeyUsage()) {
        return PhysicalKey{*usage};  // even a number that no table knows
    }
    if (const auto keyId = settings.customHotKeyKeyId()) {
        return physicalKeyForLogicalKeyId(*keyId);
    }
    return std::nullopt;
}

// F1-F12 are usages 0x3A-0x45, F13-F24 are 0x68-0x73. They type no text, so no layout names
// them; their label is their name in every layout.
std::optional<int> functionKeyNumber(PhysicalKey key) {
    if (!key.isKeyboard()) {
        return std::nullopt;
    }
    const auto id = key.usageId();
    if (id >= 0x3A && id <= 0x45) {
        return static_cast<int>(id - 0x3A + 1);
    }
    if (id >= 0x68 && id <= 0x73) {
        return static_cast<int>(id - 0x68 + 13);
    }
    return std::nullopt;
}

// The last step of `keyLabel`: empty → "Key"; one character → upper case; longer → as is.
// "One character" is one user-perceived character (grapheme cluster), so "ö" typed as o plus a
// combining diaeresis counts as one. Upper case is Qt's full Unicode mapping (QString::toUpper):
// "ü" → "Ü", and "ß" becomes "SS" (Unicode's default full mapping; the capital ẞ is not it).
// We keep whatever Qt gives rather than special-casing letters, so every label of the program
// upper-cases the same way; the German ß key is then labelled "SS" (as in "Ctrl+SS").
std::string labelFromText(const std::string& text) {
    const QString label = QString::fromStdString(text);
    if (label.isEmpty()) {
        return std::string(kUnnamedKeyLabel);
    }
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, label);
    if (graphemes.toNextBoundary() == label.size()) {
        return label.toUpper().toStdString();
    }
    return text;
}

}  // namespace

HotKey makeHotKey(PhysicalKey key, std::vector<HotKeyModifier> modifiers) {
    return HotKey{key, std::move(modifiers), HotKeyScope::system, newIdentifier()};
}

HotKey makeHotKey(const HotKeyBinding& binding) {
    return makeHotKey(binding.key(), binding.modifiers());
}

// --- presets ---------------------------------------------------------------------------------

const std::vector<HotKeyPreset>& hotKeyPresets() {
    static const std::vector<HotKeyPreset> presets{
        {"ctrl_shift_s",
         PhysicalKey::keyboard(0x16),
         {HotKeyModifier::control, HotKeyModifier::shift}},
        {"ctrl_shift_a",
         PhysicalKey::keyboard(0x04),
         {HotKeyModifier::control, HotKeyModifier::shift}},
        {"ctrl_alt_s", PhysicalKey::keyboard(0x16), {HotKeyModifier::control, HotKeyModifier::alt}},
        {"f9", PhysicalKey::keyboard(0x42), {}},
        {"f10", PhysicalKey::keyboard(0x43), {}},
    };
    return presets;
}

const HotKeyPreset& HotKeyPreset::byId(std::string_view id) {
    const auto& presets = hotKeyPresets();
    for (const auto& preset : presets) {
        if (preset.id == id) {
            return preset;
        }
    }
    return presets.front();
}

std::string HotKeyPreset::label(const KeyboardLayout& layout, LabelStyle style) const {
    return formatHotKey(key, modifiers, layout, style);
}

HotKey HotKeyPreset::toHotKey() const {
    return makeHotKey(key, modifiers);
}

// --- resolution ------------------------------------------------------------------------------

std::optional<HotKey> resolveHotKey(const AppSettings& settings) {
    const auto& presetId = settings.hotKeyPresetId();
    if (presetId == kNonePresetId) {
        return std::nullopt;
    }
    if (presetId == kCustomPresetId) {
        if (const auto custom = customKey(settings)) {
            return makeHotKey(*custom, customModifiers(settings));
        }
    }
    return HotKeyPreset::byId(presetId).toHotKey();
}

bool hasCustomHotKey(const AppSettings& settings) {
    return customKey(settings).has_value();
}

// --- labels ----------------------------------------------------------------------------------

std::string formatModifiers(const std::vector<HotKeyModifier>& modifiers, LabelStyle style) {
    std::string result;
    for (const auto& label : kModifierLabels) {
        if (std::find(modifiers.begin(), modifiers.end(), label.modifier) == modifiers.end()) {
            continue;
        }
        if (style == LabelStyle::mac) {
            result += label.mac;
        } else {
            result += label.plain;
            result += '+';
        }
    }
    return result;
}

std::string keyLabel(PhysicalKey key, const KeyboardLayout& layout, LabelStyle style) {
    if (const auto name = specialKeyName(key)) {
        return std::string(style == LabelStyle::mac ? name->mac : name->plain);
    }
    if (const auto number = functionKeyNumber(key)) {
        // Appended rather than `"F" + ...`, which GCC 12 warns about wrongly at -O2 (-Wrestrict).
        std::string label = "F";
        label += std::to_string(*number);
        return label;
    }
    return labelFromText(layout.keyText(key).value_or(std::string()));
}

std::string formatHotKey(PhysicalKey key, const std::vector<HotKeyModifier>& modifiers,
                         const KeyboardLayout& layout, LabelStyle style) {
    return formatModifiers(modifiers, style) + keyLabel(key, layout, style);
}

std::optional<std::string> recordedHotKeyLabel(const AppSettings& settings,
                                               const KeyboardLayout& layout, LabelStyle style) {
    const auto custom = customKey(settings);
    if (!custom) {
        return std::nullopt;
    }
    return formatHotKey(*custom, customModifiers(settings), layout, style);
}

std::string resolveHotKeyLabel(const AppSettings& settings, const KeyboardLayout& layout,
                               LabelStyle style) {
    const auto& presetId = settings.hotKeyPresetId();
    if (presetId == kNonePresetId) {
        return std::string(kNoShortcutLabel);
    }
    if (presetId != kCustomPresetId) {
        return HotKeyPreset::byId(presetId).label(layout, style);
    }
    if (auto recorded = recordedHotKeyLabel(settings, layout, style)) {
        return std::move(*recorded);
    }
    return hotKeyPresets().front().label(layout, style);
}

}  // namespace pictavo
