#pragma once

#include <optional>
#include <string>

#include "core/async/task.h"

namespace pictavo {

// The system's file choosers, modal over the program's window.
class FileDialogFacility {
public:
    virtual ~FileDialogFacility() = default;

    // Asks where to save a file, offering `suggested`: a name, or a path whose folder the
    // dialog starts in. The chosen path, or none when cancelled.
    virtual Task<std::optional<std::string>> saveFile(std::string suggested) = 0;
    // Asks for a folder, starting at `initial` when given; none when cancelled.
    virtual Task<std::optional<std::string>> pickFolder(std::string initial) = 0;
};

}  // namespace pictavo
