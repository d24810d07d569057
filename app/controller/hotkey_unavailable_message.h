#pragma once

#include <string>
#include <vector>

namespace pictavo {

// The body of the "Shortcut unavailable" dialog. `taken` are the labels of the shortcuts another
// program holds; `missing` those whose key this keyboard does not have, which no other program
// is to blame for.
std::string hotKeyUnavailableMessage(const std::vector<std::string>& taken,
                                     const std::vector<std::string>& missing = {});

}  // namespace pictavo
