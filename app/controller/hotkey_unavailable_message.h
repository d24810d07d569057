#pragma once

#include <string>
#include <vector>

namespace pictavo {

// The body of the "Shortcut unavailable" dialog for the labels of the shortcuts that failed.
std::string hotKeyUnavailableMessage(const std::vector<std::string>& labels);

}  // namespace pictavo
