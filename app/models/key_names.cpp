#include "app/models/key_names.h"

#include <array>

namespace pictavo {
namespace {

constexpr PhysicalKey k(std::int64_t usageId) {
    return PhysicalKey::keyboard(usageId);
}

// The special keys. Each symbol is a single code point.
// clang-format off
constexpr std::array<SpecialKey, 20> kSpecialKeys{{
    {k(0x50), {"\u2190", "\u2190"}},          // Left Arrow ←
    {k(0x4F), {"\u2192", "\u2192"}},          // Right Arrow →
    {k(0x52), {"\u2191", "\u2191"}},          // Up Arrow ↑
    {k(0x51), {"\u2193", "\u2193"}},          // Down Arrow ↓
    {k(0x2C), {"Space", "Space"}},            // Space
    {k(0x28), {"Enter", "\u21A9"}},           // Enter ↩
    {k(0x58), {"Num Enter", "\u2324"}},       // Keypad Enter ⌤
    {k(0x2A), {"Backspace", "\u232B"}},       // Backspace ⌫
    {k(0x4C), {"Delete", "\u2326"}},          // Delete (forward) ⌦
    {k(0x2B), {"Tab", "\u21E5"}},             // Tab ⇥
    {k(0x29), {"Esc", "\u238B"}},             // Escape ⎋
    {k(0x46), {"PrtSc", "PrtSc"}},            // Print Screen
    {k(0x48), {"Pause", "Pause"}},            // Pause
    {k(0x47), {"ScrLk", "ScrLk"}},            // Scroll Lock
    {k(0x49), {"Insert", "Insert"}},          // Insert
    {k(0x4A), {"Home", "\u2196"}},            // Home ↖
    {k(0x4D), {"End", "\u2198"}},             // End ↘
    {k(0x4B), {"PgUp", "\u21DE"}},            // Page Up ⇞
    {k(0x4E), {"PgDn", "\u21DF"}},            // Page Down ⇟
    {k(0x53), {"NumLk", "Clear"}},            // Num Lock
}};
// clang-format on

}  // namespace

std::span<const SpecialKey> specialKeys() {
    return kSpecialKeys;
}

std::optional<KeyName> specialKeyName(PhysicalKey key) {
    for (const auto& entry : kSpecialKeys) {
        if (entry.key == key) {
            return entry.name;
        }
    }
    return std::nullopt;
}

}  // namespace pictavo
