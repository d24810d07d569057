#pragma once

#include <string>
#include <vector>

#include "recorder/engine/audio_track.h"
#include "recorder/engine/pulse_connection.h"

namespace pictavo::recorder {

// A source the server can record from, and what to tell the user when it can't.
struct ChosenSource {
    std::string device;
    std::string goneMessage;
};

// The server's source names for the chosen sources, system audio first: an output is recorded
// through its monitor. Throws RecordingError when a chosen device is missing or, for the default
// microphone, when there is no input at all (the server then names an output's monitor).
std::vector<ChosenSource> resolveSoundSources(const PulseConnection& connection,
                                              const AudioTrack::Sources& sources);

}  // namespace pictavo::recorder
