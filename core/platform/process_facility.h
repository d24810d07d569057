#pragma once

#include <optional>
#include <string>

namespace pictavo {

// The running process: its environment, and the way out.
class ProcessFacility {
public:
    virtual ~ProcessFacility() = default;

    virtual std::optional<std::string> environmentVariable(const std::string& name) const = 0;
    // Ends the program with this status: the event loop stops at its next turn and nothing
    // else of the program's runs.
    virtual void exit(int status) = 0;
    // Hands memory the program has freed back to the system (after the window hides).
    virtual void releaseFreeMemory() = 0;
    // Hands an address (a web page, a file:// folder) to the desktop's opener; whether it
    // opened is not known here.
    virtual void openUrl(const std::string& url) = 0;
};

}  // namespace pictavo
