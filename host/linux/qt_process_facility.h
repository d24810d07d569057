#pragma once

#include <optional>
#include <string>

#include "core/platform/process_facility.h"

namespace pictavo {

// The running process, through Qt: its environment, and QCoreApplication::exit.
class QtProcessFacility final : public ProcessFacility {
public:
    // The variable's bytes as they are (set but empty gives an empty string); none when unset.
    std::optional<std::string> environmentVariable(const std::string& name) const override;
    // Stops every running event loop of the UI thread with this status, so the program's
    // QCoreApplication::exec returns it. Called before the main loop runs, the loop ends with
    // the status as soon as it starts.
    void exit(int status) override;
    // Returns the free pages of the C heap to the system (glibc's malloc_trim): a released
    // screenshot of several megabytes leaves the arenas fragmented, not shrunk.
    void releaseFreeMemory() override;
    void openUrl(const std::string& url) override;
};

}  // namespace pictavo
