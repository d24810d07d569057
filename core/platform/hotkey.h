#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pictavo {

// A key on the keyboard, named by its USB HID usage: the usage page shifted left by 16 bits plus
// the usage ID. The keyboard page is 7, so the letter S is 0x00070016. A usage the tables do not
// know still makes a key that carries the number, even one outside 32 bits (a settings file may
// hold any integer, and it must be written back as it was read).
struct PhysicalKey {
    std::int64_t usage = 0;

    static constexpr std::int64_t kKeyboardPage = 0x00070000;
    static constexpr PhysicalKey keyboard(std::int64_t usageId) {
        return PhysicalKey{kKeyboardPage | usageId};
    }
    constexpr bool isKeyboard() const { return (usage >> 16) == 7; }
    constexpr std::int64_t usageId() const { return usage & 0xFFFF; }
    friend constexpr bool operator==(PhysicalKey, PhysicalKey) = default;
};

// In the order the names are matched when read from settings.
enum class HotKeyModifier { alt, capsLock, control, fn, meta, shift };

enum class HotKeyScope { system, inApp };

// What the global-shortcut facility registers. `identifier` is a fresh version-4 UUID per
// resolution, so two registrations of the same combination are still told apart.
struct HotKey {
    PhysicalKey key;
    std::vector<HotKeyModifier> modifiers;
    HotKeyScope scope = HotKeyScope::system;
    std::string identifier;
};

}  // namespace pictavo
