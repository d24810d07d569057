#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pictavo::recorder_test {

// What ffprobe says about one stream of a file.
struct StreamFacts {
    std::string type;  // "video" or "audio"
    std::string codec;
    std::string codecTag;
    int width = 0;
    int height = 0;
    std::string frameRate;  // r_frame_rate, e.g. "30/1"
    int64_t frames = -1;    // decoded frames
    std::string colorSpace;
    std::string colorRange;
};

struct MediaFacts {
    bool readable = false;
    double duration = 0;
    std::vector<StreamFacts> streams;

    const StreamFacts* video() const;
};

// Runs a shell command; returns its standard output.
std::string runCommand(const std::string& command);

MediaFacts probeMedia(const std::string& path);

// Everything ffprobe and a full decode of every stream complain about; "" for a healthy file.
std::string decodeErrors(const std::string& path);

// The presentation times of the video's key frames, in seconds.
std::vector<double> keyframeTimes(const std::string& path);

// The frame shown at `seconds`, as RGB24 bytes of the video's size (empty when not decodable).
std::vector<uint8_t> decodeFrameRgb(const std::string& path, double seconds);

// One decoded video frame: when it is shown and the mean colour of its whole picture.
struct FrameColour {
    double seconds = 0;
    int r = 0;
    int g = 0;
    int b = 0;
};

// Every frame of the video in order, none repeated or dropped to fill a constant rate.
std::vector<FrameColour> frameColours(const std::string& path);

// The sound track decoded and mixed down to one channel at 48 kHz; `startSeconds` receives when
// its first sample plays.
std::vector<float> decodeSoundMono(const std::string& path, double& startSeconds);

// The types of the file's top-level boxes in order ("ftyp", "moov", "mdat", ...).
std::vector<std::string> topLevelBoxes(const std::string& path);

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
};

Rgb pixelAt(const std::vector<uint8_t>& rgb, int width, int x, int y);

// Within `tolerance` on each channel: YUV 4:2:0 and limited range round colours a little.
bool near(Rgb actual, Rgb expected, int tolerance = 12);

std::string describe(Rgb colour);

}  // namespace pictavo::recorder_test
