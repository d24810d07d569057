#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "recorder/plugin/recorder_module.h"
#include "recorder/plugin/recording_engine.h"

namespace pictavo::recorder {

// The recorder of the module (libpictavo-recorder.so), loaded when it is first asked to record or
// to list the sound devices. Until then the program maps none of FFmpeg, the encoders or
// libpulse, which would take a tray program that never records many megabytes.
class LoadedRecordingEngine final : public RecordingEngine {
public:
    // The first of the paths that loads is used. Nothing is loaded yet.
    explicit LoadedRecordingEngine(std::vector<std::string> modulePaths);
    // Closes the module unless a session still runs; the last session to go closes it then.
    ~LoadedRecordingEngine() override;

    // Both throw RecordingError naming every path tried when no module loads, and try again on
    // the next call.
    std::unique_ptr<RecordingSession> start(const RecordingOptions& options) override;
    std::vector<AudioDevice> listAudioDevices() override;

private:
    struct Loaded {
        std::shared_ptr<RecorderModule> module;
        // Made by the module: destroyed before the module can close.
        std::unique_ptr<RecordingEngine> engine;
    };

    const Loaded& loaded();

    const std::vector<std::string> modulePaths_;
    std::mutex mutex_;
    std::unique_ptr<Loaded> loaded_;
};

}  // namespace pictavo::recorder
