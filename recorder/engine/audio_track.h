#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "recorder/engine/packet_sink.h"

struct AVCodecContext;

namespace pictavo::recorder {

// The sound of one recording: the chosen sources captured through the sound server, mixed onto
// the recording's clock and encoded as AAC. Throws RecordingError with a message for the user.
class AudioTrack {
public:
    struct Sources {
        bool systemAudio = false;
        std::string systemAudioDevice;  // "" is the default output
        bool microphone = false;
        std::string microphoneDevice;  // "" is the default input
    };

    // Sample 0 of the track is `origin` on the steady clock.
    AudioTrack(const Sources& sources, std::chrono::steady_clock::time_point origin);
    ~AudioTrack();
    AudioTrack(const AudioTrack&) = delete;
    AudioTrack& operator=(const AudioTrack&) = delete;

    // The muxer copies the stream's parameters from it.
    const AVCodecContext* context() const;

    // Called often from one thread: encodes what the sources delivered up to a little before
    // `until` (late blocks still find their place) and hands the packets to `sink`, time stamps
    // in the context's time base on the file's timeline, paused time removed.
    void drain(std::chrono::steady_clock::time_point until, const PacketSink& sink);

    // Thread-safe; the sound between a pause and its resume is left out of the file.
    void pauseAt(std::chrono::steady_clock::time_point at);
    void resumeAt(std::chrono::steady_clock::time_point at);

    // Encodes everything up to `end`, silence where nothing arrived, and flushes the encoder.
    void finish(std::chrono::steady_clock::time_point end, const PacketSink& sink);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace pictavo::recorder
