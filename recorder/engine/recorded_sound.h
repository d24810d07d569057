#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "recorder/engine/audio_track.h"

namespace pictavo::recorder {

// The sound a recording gets, which may be less than it asked for.
struct RecordedSound {
    static constexpr const char* kNoServerWarning =
        "Recording without sound: no sound server (PulseAudio or PipeWire) is running.";

    std::unique_ptr<AudioTrack> track;  // null: the picture is recorded alone
    std::string warning;                // why sound that was asked for is missing; "" if it isn't

    // The track for the sources (none when none is asked for), starting at `origin`. A desktop
    // without a sound server is common enough that sound from the default devices is left out
    // with a warning; a device the user chose can't be left out unnoticed, so then, as for every
    // other failure, this throws AudioTrack's RecordingError.
    static RecordedSound open(const AudioTrack::Sources& sources,
                              std::chrono::steady_clock::time_point origin);
};

}  // namespace pictavo::recorder
