#pragma once

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

namespace pictavo::test {

// Whether any mapping of this process covers the address, as /proc/self/maps lists them.
inline bool isMapped(const void* address) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        std::istringstream fields(line);
        std::uintptr_t begin = 0, end = 0;
        char dash = 0;
        fields >> std::hex >> begin >> dash >> end;
        if (begin <= at && at < end) {
            return true;
        }
    }
    return false;
}

}  // namespace pictavo::test
