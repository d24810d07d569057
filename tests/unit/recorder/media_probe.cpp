/*
 * Runs ffprobe and ffmpeg through the shell and turns what they print into plain values that tests
 * can compare. The probing and decoding functions quote the path, build a command line, hand it to
 * runCommand and parse the text or raw bytes that come back; topLevelBoxes instead walks the file
 * itself. Exit codes are not looked at, so a tool that fails shows up as empty or default results,
 * or as text from decodeErrors. No state is kept between calls, which can come in any order.
 */
#include "media_probe.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

namespace pictavo::recorder_test {

namespace {

// Inside single quotes the shell takes spaces, dollar signs and backslashes literally.
std::string quoted(const std::string& path) {
    return "'" + path + "'";
}

StreamFacts streamFacts(const QJsonObject& stream) {
    StreamFacts facts;
    facts.type = stream["codec_type"].toString().toStdString();
    facts.codec = stream["codec_name"].toString().toStdString();
    facts.codecTag = stream["codec_tag_string"].toString().toStdString();
    facts.width = stream["width"].toInt();
    facts.height = stream["height"].toInt();
    facts.frameRate = stream["r_frame_rate"].toString().toStdString();
    // ffprobe writes this count as a JSON string, unlike width and height. An absent count reads
    // as an empty string and becomes -1, which keeps "not counted" apart from a real count of 0.
    const QString frames = stream["nb_read_frames"].toString();
    facts.frames = frames.isEmpty() ? -1 : frames.toLongLong();
    facts.colorSpace = stream["color_space"].toString().toStdString();
    facts.colorRange = stream["color_range"].toString().toStdString();
    return facts;
}

// Each step shifts the value up a byte and adds the next one: 00 00 01 20 gives 0, 0, 1, then
// 0x120 = 288. A count above 8 would push the first bytes out of the result.
uint64_t bigEndian(const unsigned char* bytes, int count) {
    uint64_t value = 0;
    for (int i = 0; i < count; ++i) {
        value = (value << 8) | bytes[i];
    }
    return value;
}

}  // namespace

// The pointer leads into `streams`, so it holds only while this object lives and the vector stays
// unchanged. It is null when there is no video stream.
const StreamFacts* MediaFacts::video() const {
    for (const StreamFacts& stream : streams) {
        if (stream.type == "video") {
            return &stream;
        }
    }
    return nullptr;
}

std::string runCommand(const std::string& command) {
    // pclose as the deleter waits for the command on every way out; the deleter is not run for a
    // null pipe.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::string output;
    if (!pipe) {
        return output;
    }
    char buffer[65536];
    size_t got = 0;
    // With an element size of 1, fread returns a byte count, so a short last block is added at its
    // exact length. Raw pixels and samples may hold zero bytes, which this append keeps.
    while ((got = fread(buffer, 1, sizeof buffer, pipe.get())) > 0) {
        output.append(buffer, got);
    }
    return output;
}

MediaFacts probeMedia(const std::string& path) {
    const std::string json = runCommand(
        "ffprobe -v error -show_streams -show_format -count_frames -of json " + quoted(path));
    // Output that is not JSON parses to an empty object, which leaves readable false, the duration
    // 0 and no streams.
    const QJsonObject root = QJsonDocument::fromJson(QByteArray::fromStdString(json)).object();
    MediaFacts facts;
    facts.readable = root.contains("format");
    facts.duration = root["format"].toObject()["duration"].toString().toDouble();
    for (const QJsonValue stream : root["streams"].toArray()) {
        facts.streams.push_back(streamFacts(stream.toObject()));
    }
    return facts;
}

std::string decodeErrors(const std::string& path) {
    // The order of the redirections matters: stderr is first joined to the pipe, then stdout alone
    // is thrown away. The other way round both would be lost.
    return runCommand("ffprobe -v error -show_format -show_streams " + quoted(path) +
                      " 2>&1 >/dev/null") +
           runCommand("ffmpeg -nostdin -v error -i " + quoted(path) + " -map 0 -f null - 2>&1");
}

std::vector<double> keyframeTimes(const std::string& path) {
    const std::string csv = runCommand(
        "ffprobe -v error -select_streams v -show_entries packet=pts_time,flags -of csv=p=0 " +
        quoted(path));
    std::vector<double> times;
    std::istringstream lines(csv);
    std::string line;
    while (std::getline(lines, line)) {
        // A line looks like "1.000000,K__": the time stands before the comma, and a K after it
        // marks a key frame.
        const auto comma = line.find(',');
        if (comma != std::string::npos && line.find('K', comma) != std::string::npos) {
            times.push_back(std::atof(line.substr(0, comma).c_str()));
        }
    }
    // Packets come in the order they are stored, which need not be the order they are shown in.
    std::sort(times.begin(), times.end());
    return times;
}

// The filter passes the frames up to `seconds`, turns them round and keeps the first. With frames
// at 0, 0.5 and 2.0, asking for 1.0 gives the one at 0.5.
std::vector<uint8_t> decodeFrameRgb(const std::string& path, double seconds) {
    // The last frame that starts by then: a seek would give the first frame after it, which is a
    // different one where frames last longer than a slot.
    const std::string bytes = runCommand(
        "ffmpeg -nostdin -v error -i " + quoted(path) + " -map 0:v:0 -vf \"select='lte(t," +
        std::to_string(seconds) + ")',reverse\" -frames:v 1 -f rawvideo -pix_fmt rgb24 -");
    return {bytes.begin(), bytes.end()};
}

std::vector<FrameColour> frameColours(const std::string& path) {
    std::vector<FrameColour> frames;
    std::istringstream times(
        runCommand("ffprobe -v error -select_streams v "
                   "-show_entries frame=pts_time -of csv=p=0 " +
                   quoted(path)));
    std::string line;
    while (std::getline(times, line)) {
        // A frame with side data adds an empty record of its own.
        if (!line.empty()) {
            frames.push_back({std::atof(line.c_str())});
        }
    }
    // Scaling by area to a single pixel averages the picture, so each frame comes out as 3 bytes.
    // Passthrough keeps one output frame per decoded frame, as the pairing by index below needs.
    const std::string pixels =
        runCommand("ffmpeg -nostdin -v error -i " + quoted(path) +
                   " -map 0:v -fps_mode passthrough -vf scale=1:1:flags=area "
                   "-f rawvideo -pix_fmt rgb24 -");
    // With unequal counts a colour could be paired with the wrong time, so nothing is returned.
    if (pixels.size() != frames.size() * 3) {
        return {};
    }
    for (size_t i = 0; i < frames.size(); ++i) {
        frames[i].r = static_cast<uint8_t>(pixels[i * 3]);
        frames[i].g = static_cast<uint8_t>(pixels[i * 3 + 1]);
        frames[i].b = static_cast<uint8_t>(pixels[i * 3 + 2]);
    }
    return frames;
}

std::vector<float> decodeSoundMono(const std::string& path, double& startSeconds) {
    startSeconds = std::atof(runCommand("ffprobe -v error -select_streams a "
                                        "-show_entries stream=start_time -of csv=p=0 " +
                                        quoted(path))
                                 .c_str());
    const std::string bytes = runCommand("ffmpeg -nostdin -v error -i " + quoted(path) +
                                         " -map 0:a -ac 1 -ar 48000 -f f32le -");
    // The division drops an incomplete sample at the end.
    std::vector<float> samples(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
    return samples;
}

std::vector<std::string> topLevelBoxes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> boxes;
    unsigned char header[16];
    while (in.read(reinterpret_cast<char*>(header), 8)) {
        uint64_t size = bigEndian(header, 4);
        boxes.emplace_back(reinterpret_cast<const char*>(header) + 4, 4);
        uint64_t headerSize = 8;
        if (size == 1 && in.read(reinterpret_cast<char*>(header + 8), 8)) {
            size = bigEndian(header + 8, 8);
            headerSize = 16;
        }
        // A size counts its own header: for 32, 8 bytes are read and 24 skipped. A size of 1
        // announces a 64-bit one after the type; 0 means the box runs to the end of the file, so
        // none follows.
        if (size == 0 || size < headerSize) {
            break;
        }
        in.seekg(static_cast<std::streamoff>(size - headerSize), std::ios::cur);
    }
    return boxes;
}

Rgb pixelAt(const std::vector<uint8_t>& rgb, int width, int x, int y) {
    // Three bytes a pixel, row by row: width 4, x 1, y 2 starts at (2 * 4 + 1) * 3 = 27. Only the
    // end of the buffer is checked, so x has to stay below width.
    const size_t at = (static_cast<size_t>(y) * width + x) * 3;
    if (at + 2 >= rgb.size()) {
        return {-1, -1, -1};
    }
    return {rgb[at], rgb[at + 1], rgb[at + 2]};
}

bool near(Rgb actual, Rgb expected, int tolerance) {
    return std::abs(actual.r - expected.r) <= tolerance &&
           std::abs(actual.g - expected.g) <= tolerance &&
           std::abs(actual.b - expected.b) <= tolerance;
}

std::string describe(Rgb colour) {
    return "rgb(" + std::to_string(colour.r) + ", " + std::to_string(colour.g) + ", " +
           std::to_string(colour.b) + ")";
}

}  // namespace pictavo::recorder_test
