#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace pictavo::recorder {

// A rectangle of the X screen in device pixels.
struct CaptureArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const CaptureArea&, const CaptureArea&) = default;
};

// Whether the area is not empty and lies wholly on a screen of this size.
bool liesOnScreen(const CaptureArea& area, int screenWidth, int screenHeight);

// Everything one recording needs to know before it starts.
struct RecordingOptions {
    CaptureArea area;
    std::string path;
    int outputHeight = 0;  // 0 keeps the area's height
    int fps = 30;
    std::string codec = "auto";       // "auto", "h264" or "hevc"
    std::string rateControl = "vbr";  // "vbr", "cbr" or "quality"
    int bitrateKbps = 0;  // 0 picks one from the size and the frame rate; a cap with "vbr"
    int quality = 70;     // 1-100, the target of "quality" and "vbr"
    int keyframeSeconds = 2;
    bool cursor = true;
    bool systemAudio = false;
    std::string systemAudioDevice;  // "" is the default output
    bool microphone = false;
    std::string microphoneDevice;  // "" is the default input
    std::string display;           // X display name; "" uses $DISPLAY
};

// What the recording turned out to be.
struct RecordingInfo {
    int width = 0;
    int height = 0;
    std::string codec;  // "h264" or "hevc"
    // For the user, once: why sound that was asked for is not recorded; "" when it is.
    std::string soundWarning;
};

struct VideoSize {
    int width = 0;
    int height = 0;

    friend bool operator==(const VideoSize&, const VideoSize&) = default;
};

// A failure whose message a user can act on; the channel hands it on unchanged.
class RecordingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The encoded size: the area scaled to outputHeight (0 keeps it), both sides even because
// 4:2:0 video has no odd sizes. Throws RecordingError for an empty area.
VideoSize outputSize(const CaptureArea& area, int outputHeight);

// "auto" is H.264 up to 2160 lines and HEVC above, where H.264 levels end.
std::string resolveCodec(const std::string& requested, const VideoSize& size);

// A bitrate when none was asked for: about 0.1 bit per pixel and frame for H.264, less for HEVC.
int64_t automaticBitrateKbps(const VideoSize& size, int fps, const std::string& codec);

}  // namespace pictavo::recorder
