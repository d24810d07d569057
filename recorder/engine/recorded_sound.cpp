/*
 * Opens the sound for a recording and decides when a missing sound server costs only the sound and
 * when it ends the start.
 */
#include "recorder/engine/recorded_sound.h"

#include "recorder/engine/sound_server_unreachable.h"

namespace pictavo::recorder {

namespace {

bool wantsSound(const AudioTrack::Sources& sources) {
    return sources.systemAudio || sources.microphone;
}

// A device named while its source is off plays no part.
bool onlyDefaultDevices(const AudioTrack::Sources& sources) {
    const bool chosenOutput = sources.systemAudio && !sources.systemAudioDevice.empty();
    const bool chosenInput = sources.microphone && !sources.microphoneDevice.empty();
    // One chosen device is enough: a named microphone beside the default output still makes this
    // false.
    return !chosenOutput && !chosenInput;
}

}  // namespace

RecordedSound RecordedSound::open(const AudioTrack::Sources& sources,
                                  std::chrono::steady_clock::time_point origin) {
    if (!wantsSound(sources)) {
        return {};
    }
    try {
        return {std::make_unique<AudioTrack>(sources, origin), {}};
    } catch (const SoundServerUnreachable&) {
        // Only an unreachable server gets here; other exceptions from the track pass straight to
        // the caller.
        if (!onlyDefaultDevices(sources)) {
            throw;
        }
        return {nullptr, kNoServerWarning};
    }
}

}  // namespace pictavo::recorder
