#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "recorder/engine/audio_devices.h"
#include "recorder/engine/recording_options.h"

namespace pictavo::recorder {

// A running recording. Dropping it stops the recording. stop() is called on a pool thread, when
// nothing else uses the session any more.
class RecordingSession {
public:
    virtual ~RecordingSession() = default;

    virtual RecordingInfo info() const = 0;
    virtual void pause() = 0;
    virtual void resume() = 0;
    // Throws RecordingError when the file could not be finished.
    virtual void stop() = 0;
    // Premultiplied RGBA rows without gaps, drawn over every following frame stretched to the
    // area; an empty image of 0 x 0 removes it. Throws std::invalid_argument on a bad size.
    virtual void setOverlay(std::span<const std::uint8_t> rgba, int width, int height) = 0;
    virtual void setOverlayBlending(bool on) = 0;
    // Why the recording ended on its own (a full disk, a lost display), when it did.
    virtual std::optional<std::string> failure() const = 0;
};

// What the channel plug-in needs of the recorder, so that it can be tested without the screen,
// the encoders and the sound server.
class RecordingEngine {
public:
    virtual ~RecordingEngine() = default;

    // Returns once the recording writes into options.path. Throws RecordingError. Called on a
    // pool thread, as is listAudioDevices: both may take a while.
    virtual std::unique_ptr<RecordingSession> start(const RecordingOptions& options) = 0;
    // Outputs (whose sound is recorded as the computer's) and microphones. Throws RecordingError.
    virtual std::vector<AudioDevice> listAudioDevices() = 0;
};

}  // namespace pictavo::recorder
