#pragma once

#include "recorder/engine/recording_options.h"

namespace pictavo::recorder {

// No sound server answered at all, as on a desktop without PulseAudio or PipeWire. Told apart
// from a server that is there and refuses, because only this one can be a normal setup that a
// recording with the default devices works around.
class SoundServerUnreachable : public RecordingError {
public:
    using RecordingError::RecordingError;
};

}  // namespace pictavo::recorder
