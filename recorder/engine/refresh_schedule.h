#pragma once

#include <chrono>
#include <optional>

namespace pictavo::recorder {

// When a still screen must still get a frame. Frames of an unchanged picture are left out of the
// file, but not all of them: one every second, so a file cut short by a crash still runs close
// to where it stopped, and one at each key-frame time, so that players find a key frame to seek
// to on the grid the user chose.
class RefreshSchedule {
public:
    // An interval below one second is taken as one second, as the key frames do.
    explicit RefreshSchedule(std::chrono::seconds keyframeInterval);

    // Whether a frame at `fileTime` is needed even though nothing changed.
    bool due(std::chrono::microseconds fileTime) const;
    // A frame went into the file at `fileTime`; times must increase.
    void frameAt(std::chrono::microseconds fileTime);

private:
    std::chrono::microseconds keyframeInterval_;
    std::optional<std::chrono::microseconds> last_;
};

}  // namespace pictavo::recorder
