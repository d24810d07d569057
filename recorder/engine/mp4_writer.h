#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

extern "C" {
#include <libavutil/rational.h>
}

struct AVCodecContext;
struct AVFormatContext;
struct AVPacket;

namespace pictavo::recorder {

// The MP4 file of one recording.
//
// While recording it is written fragmented (an empty index up front, then a fragment per second
// flushed to the disk), so a crash or a kill leaves a file that plays up to about a second before.
// finish() rewrites it as a regular MP4 with the index at the front, which every player and
// editor opens quickly; if that fails the fragmented file is kept as it is. A failed write cuts
// the file back to its last whole fragment.
class Mp4Writer {
public:
    // Creates the file. Throws RecordingError when the folder can't be written.
    explicit Mp4Writer(std::string path);
    ~Mp4Writer();
    Mp4Writer(const Mp4Writer&) = delete;
    Mp4Writer& operator=(const Mp4Writer&) = delete;

    // Before begin(): one stream per encoder; returns its index for write().
    int addStream(const AVCodecContext* encoder);
    // Writes the header. Throws RecordingError.
    void begin();

    // Thread-safe. Takes the packet's data; its times are in `timeBase`. After a write error the
    // file takes nothing more and this throws RecordingError once with a message for the user.
    void write(int stream, AVPacket& packet, AVRational timeBase);
    // Thread-safe. Ends the fragment being put together and puts it on the disk now rather than
    // with the packet that follows it, which on a still screen may be long in coming.
    void flushFragment();

    // Ends the file and puts the index in front. Throws RecordingError when the file could not be
    // completed; what was written stays playable.
    void finish();

    const std::string& path() const { return path_; }

private:
    void failWith(int error);
    void cutToLastWholeFragment() const;
    void closeFile();

    struct ContextDeleter {
        void operator()(AVFormatContext* context) const;
    };

    std::string path_;
    std::mutex mutex_;
    std::unique_ptr<AVFormatContext, ContextDeleter> context_;
    std::optional<std::string> error_;
    // The file's length after the header or the last fragment that reached the disk whole.
    std::uintmax_t wholeSize_ = 0;
    bool finished_ = false;
};

// The message for a write error of `path`: a full disk says so; either keeps what was recorded.
std::string writeErrorMessage(int averror, const std::string& path);

}  // namespace pictavo::recorder
