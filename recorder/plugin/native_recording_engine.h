#pragma once

#include "recorder/plugin/recording_engine.h"

namespace pictavo::recorder {

// The real recorder behind the channel: the X screen, the encoders, the sound server and the
// MP4 file of recorder/engine.
class NativeRecordingEngine final : public RecordingEngine {
public:
    std::unique_ptr<RecordingSession> start(const RecordingOptions& options) override;
    std::vector<AudioDevice> listAudioDevices() override;
};

}  // namespace pictavo::recorder
