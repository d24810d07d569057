#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/channel/method_channel.h"
#include "recorder/plugin/recording_engine.h"
#include "recorder/plugin/recording_window.h"

namespace pictavo::recorder {

// Answers "pictavo/recorder": records an area of the X screen into an MP4 file while the
// application's window shows live marks over it and lets the pointer through.
//
// Every argument is checked: a call whose argument is not a map, lacks a key or holds a value of
// the wrong type or out of range is answered with the error code "bad-args" and a message that
// names the method and the key. Errors of the recorder itself (the screen cannot be read, the
// encoder refuses the size, the file cannot be written) are answered with the code "recorder"
// and a message for the user. Methods not listed here are not implemented.
//
// "start" — {"monitorAtCursor": bool (must be false; the area is always given),
//            "left", "top", "width", "height": numbers, the area in logical pixels of the
//            recording window (width and height above 0),
//            "path": string, not empty, the MP4 file to write,
//            "outputHeight": integer >= 0 (0 keeps the area's height), "fps": integer 1-240,
//            "codec": "auto" | "h264" | "hevc", "rateControl": "vbr" | "cbr" | "quality",
//            "bitrateKbps": integer >= 0 (0 picks one), "quality": integer 1-100,
//            "keyframeSeconds": integer 1-3600, "cursor": bool,
//            "systemAudio": bool, "systemAudioDevice": string ("" is the default output),
//            "microphone": bool, "microphoneDevice": string ("" is the default input)}
//   The area becomes device pixels of the X screen: the window's position on the screen plus
//   the area times the window's device pixel ratio. Replies once the recorder writes into the
//   file: {"width": int, "height": int, "codec": "h264" | "hevc"}, the size of the video, and
//   "warning": string only when the recording is less than was asked for, for the user to be
//   told once (sound from the default devices while no sound server runs: the picture alone).
//   A device the user chose that can't be recorded is a "recorder" error, as is a sound server
//   that is there but fails.
//   Errors: "busy" while another recording runs; "recorder" when it cannot start, or when the
//   last recording ended on its own and was never stopped (its message, the new one does not
//   start).
// "stop" — no argument. Replies null once the file is complete. Errors: "not-recording" when
//   nothing records; "recorder" when the file could not be finished or the recording had
//   already ended on its own (a full disk: the message says what was kept).
// "pause", "resume" — no argument; null once no more frames are added, or once they are again.
//   Errors: "not-recording"; "recorder" when the recording ended on its own.
// "setOverlay" — {"rgba": bytes or null, "width": int, "height": int}. Bytes: width x height
//   premultiplied RGBA pixels, rows without gaps, exactly width * height * 4 bytes, drawn over
//   every following frame stretched to the area. Null with 0 x 0 removes the image. Before a
//   recording starts the image is kept for it; a recording that stops forgets it. Replies null.
//   Errors: "bad-args" for a size that does not match; "recorder" when the recording ended on
//   its own.
// "setClickThrough" — {"enabled": bool, "captureAll": bool, "rects": list of numbers, four per
//   rectangle (left, top, width, height in logical pixels of the window; width and height not
//   negative)}. Enabled: the pointer passes through the window except inside the rectangles, or
//   nowhere with captureAll. Not enabled: the window takes the pointer as usual. Replies null;
//   works with or without a recording.
// "listAudioDevices" — no argument. Replies a list of maps {"id": string, "name": string,
//   "isOutput": bool, "isDefault": bool}: outputs (their sound is recorded as the computer's)
//   and microphones; an id is what "systemAudioDevice" and "microphoneDevice" take.
//
// An X grab of the area sees the application's own window, so the marks it draws are in every
// frame already while it covers the area; the recorder blends the "setOverlay" image only while
// the window does not show them, and each mark appears in the video exactly once. That is decided
// again at "start" and at every "setOverlay" and "setClickThrough".
class RecorderPlugin {
public:
    static constexpr const char* kName = "pictavo/recorder";

    // The engine and the window outlive the plug-in.
    RecorderPlugin(BinaryMessenger& messenger, RecordingEngine& engine, RecordingWindow& window);
    ~RecorderPlugin();
    RecorderPlugin(const RecorderPlugin&) = delete;
    RecorderPlugin& operator=(const RecorderPlugin&) = delete;

private:
    struct Overlay {
        std::vector<std::uint8_t> rgba;
        int width = 0;
        int height = 0;
    };

    Task<EncodableValue> handle(MethodCall call);
    Task<EncodableValue> start(EncodableValue arguments);
    Task<EncodableValue> stop();
    EncodableValue pauseOrResume(const std::string& method);
    EncodableValue setOverlay(const EncodableValue& arguments);
    EncodableValue setClickThrough(const EncodableValue& arguments);
    Task<EncodableValue> listAudioDevices();

    RecordingSession& running(const std::string& method);
    // Throws "recorder" with the reason when the recording ended on its own; it then is gone.
    void reportFailure(bool forget);
    void updateBlending();

    MethodChannel channel_;
    RecordingEngine& engine_;
    RecordingWindow& window_;
    std::unique_ptr<RecordingSession> session_;
    // A "start" is opening the recording on a pool thread.
    bool starting_ = false;
    CaptureArea area_;
    // The image sent before the recording started, for the recording to start with.
    std::optional<Overlay> pendingOverlay_;
};

}  // namespace pictavo::recorder
