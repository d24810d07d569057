#pragma once

#include <QString>
#include <string>
#include <vector>

namespace pictavo {

// Where the recorder module may be, in the order to try: beside the program (a build tree), then
// where `cmake --install` and the Debian package put it, found from the program's folder so that
// any installation prefix works.
std::vector<std::string> recorderModulePaths(const QString& programFolder);

}  // namespace pictavo
