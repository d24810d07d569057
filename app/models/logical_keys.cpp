/*
 * Maps a character code to the HID key that types it on a US layout, by offset for letters and 1-9
 * and by table search for punctuation.
 */
#include "app/models/logical_keys.h"

#include <array>
#include <utility>

namespace pictavo {
namespace {

// Non-letter, non-digit keys of the US layout: the character they type → HID usage ID.
constexpr std::array<std::pair<char, std::int64_t>, 12> kUsPunctuation{{
    {' ', 0x2C},
    {'-', 0x2D},
    {'=', 0x2E},
    {'[', 0x2F},
    {']', 0x30},
    {'\\', 0x31},
    {';', 0x33},
    {'\'', 0x34},
    {'`', 0x35},
    {',', 0x36},
    {'.', 0x37},
    {'/', 0x38},
}};

}  // namespace

std::optional<PhysicalKey> physicalKeyForLogicalKeyId(std::int64_t keyId) {
    // 'c' gives 0x04 + 2 = 0x06.
    if (keyId >= 'a' && keyId <= 'z') {
        return PhysicalKey::keyboard(0x04 + (keyId - 'a'));
    }
    if (keyId >= '1' && keyId <= '9') {
        return PhysicalKey::keyboard(0x1E + (keyId - '1'));
    }
    // HID puts 0 after 9: '9' is 0x1E + 8 = 0x26 and '0' is 0x27, so it can't share the offset
    // above.
    if (keyId == '0') {
        return PhysicalKey::keyboard(0x27);
    }
    for (const auto& [character, usageId] : kUsPunctuation) {
        if (keyId == character) {
            return PhysicalKey::keyboard(usageId);
        }
    }
    return std::nullopt;
}

}  // namespace pictavo
