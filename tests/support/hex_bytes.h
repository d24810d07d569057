#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pictavo::testing {

// Bytes as "0A FF 00", so a mismatch in a byte-exact test reads at a glance.
inline std::string hex(const std::vector<std::uint8_t>& bytes) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string text;
    for (const std::uint8_t b : bytes) {
        if (!text.empty()) {
            text += ' ';
        }
        text += kDigits[b >> 4];
        text += kDigits[b & 0xF];
    }
    return text;
}

}  // namespace pictavo::testing
