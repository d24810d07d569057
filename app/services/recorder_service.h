#pragma once

#include <QDateTime>
#include <QRectF>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/models/recording_settings.h"
#include "core/async/task.h"
#include "core/channel/method_channel.h"
#include "core/platform/facilities.h"
#include "core/platform/user_directories.h"

namespace pictavo {

// The recorder's answer to "start": the video it encodes. 0, 0 and "" for what it did not say.
struct RecordingInfo {
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::string codec;
    // What the user should be told once, when the recording is not quite what was asked for
    // (the picture recorded without sound); "" when it is.
    std::string warning;

    friend bool operator==(const RecordingInfo&, const RecordingInfo&) = default;
};

// One sound device the recorder can capture.
struct AudioDevice {
    std::string id;  // what the settings store as systemAudioDevice or microphoneDevice
    std::string deviceName;
    bool isOutput = false;  // its sound is recorded as the computer's; else a microphone
    bool isDefault = false;

    friend bool operator==(const AudioDevice&, const AudioDevice&) = default;
};

// The recorder answered with a value of a type it never sends. Deliberately no PlatformError:
// the callers that turn the recorder's errors into messages must not take it for one.
class RecorderReplyError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The application's link to the native screen recorder, over "pictavo/recorder", plus where
// recordings go. It keeps no state: every call stands alone, and errors reach the caller as they
// come (PlatformError from the recorder, MissingPluginError when nobody answers).
//
// Whether a recorder answers is told by the host's loader, which registers it or not
// (Facilities::recorderAvailable); nothing is probed. While there is none, no message is sent
// by the callers that ask isAvailable first, and listAudioDevices answers an empty list.
class RecorderService {
public:
    static constexpr const char* kChannel = "pictavo/recorder";
    // The local date and time; the tests set it.
    using Clock = std::function<QDateTime()>;

    RecorderService(BinaryMessenger& messenger, const UserDirectories& directories, bool available,
                    Clock localNow = &QDateTime::currentDateTime);
    explicit RecorderService(const Facilities& facilities,
                             Clock localNow = &QDateTime::currentDateTime);

    bool isAvailable() const { return available_; }

    // The settings' folder when they name one (as it is, existing or not), else the user's
    // videos folder + "/Pictavo". Not created here.
    std::string folderFor(const RecordingSettings& settings) const;
    // Creates the folder (and its parents) and answers "<folder>/Pictavo <stamp>.mp4", or with
    // " (2)", " (3)", … before ".mp4" while a file of that name exists, so that two recordings
    // started in the same second do not overwrite each other. Fails when the folder cannot be
    // created.
    Task<std::string> newRecordingPath(RecordingSettings settings) const;
    // Every device of both kinds; an empty list at once, without a message, when there is no
    // recorder.
    Task<std::vector<AudioDevice>> listAudioDevices() const;

    // Records the region (logical pixels of the window, no pixel ratio applied) into path.
    // Answers once the recorder writes into the file.
    Task<RecordingInfo> start(std::string path, QRectF region, RecordingSettings settings) const;
    Task<void> stop() const;
    Task<void> pause() const;
    Task<void> resume() const;
    // Premultiplied RGBA, width x height pixels, drawn over the recorded area; none with 0 x 0
    // removes the image.
    Task<void> setOverlay(std::optional<std::vector<std::uint8_t>> rgba, std::int64_t width,
                          std::int64_t height) const;
    // Which parts of the window take the pointer while it records; see "setClickThrough".
    Task<void> setClickThrough(bool enabled, bool captureAll = false,
                               std::vector<QRectF> rects = {}) const;

    // "2026-03-07 09-05-02".
    static std::string stamp(const QDateTime& localTime);
    // The argument map of "start", its keys in the order the recorder reads them.
    static EncodableMap startArguments(const std::string& path, const QRectF& region,
                                       const RecordingSettings& settings);
    // What the replies hold; RecorderReplyError for a value of the wrong type.
    static RecordingInfo readRecordingInfo(const EncodableValue& reply);
    static std::vector<AudioDevice> readAudioDevices(const EncodableValue& reply);

private:
    MethodChannel channel_;
    const UserDirectories& directories_;
    bool available_;
    Clock localNow_;
};

}  // namespace pictavo
