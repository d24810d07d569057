#include "recorder/engine/mp4_writer.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "recorder/engine/mp4_faststart.h"
#include "recorder/engine/recording_options.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

namespace pictavo::recorder {

namespace {

std::string errorText(int error) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(error, text, sizeof text);
    return text;
}

std::string folderOf(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

// A fragment a second, each flushed as it ends, so a crash loses about a second; the index
// is written empty up front and the fragments carry their own.
AVDictionary* fragmentedOptions() {
    AVDictionary* options = nullptr;
    av_dict_set(&options, "movflags", "frag_keyframe+empty_moov+default_base_moof", 0);
    av_dict_set(&options, "frag_duration", "1000000", 0);
    av_dict_set(&options, "flush_packets", "1", 0);
    // Sound arrives in blocks; video waits for it at most this long before going to the disk.
    av_dict_set(&options, "max_interleave_delta", "1500000", 0);
    return options;
}

// A new, empty file of a name no other file had, in the folder of `path` and with its
// permissions: the copy with the index in front, renamed over it when complete. A fixed name
// could be a file of the user's.
std::optional<std::string> createFileBeside(const std::string& path) {
    constexpr std::string_view kSuffix = ".part";
    std::string name = path + ".XXXXXX" + std::string(kSuffix);
    const int descriptor = ::mkstemps(name.data(), static_cast<int>(kSuffix.size()));
    if (descriptor < 0) {
        return std::nullopt;
    }
    struct stat target {};
    if (::stat(path.c_str(), &target) == 0) {
        ::fchmod(descriptor, target.st_mode & 07777);
    }
    ::close(descriptor);
    return name;
}

}  // namespace

std::string writeErrorMessage(int averror, const std::string& path) {
    if (averror == AVERROR(ENOSPC) || averror == AVERROR(EDQUOT) || averror == AVERROR(EFBIG)) {
        return "The disk is full. What was recorded until then is kept in " + path + ".";
    }
    return "The recording could not be written to the disk (" + errorText(averror) +
           "). What was recorded until then is kept in " + path + ".";
}

void Mp4Writer::ContextDeleter::operator()(AVFormatContext* context) const {
    if (context->pb != nullptr) {
        avio_closep(&context->pb);
    }
    avformat_free_context(context);
}

Mp4Writer::Mp4Writer(std::string path) : path_(std::move(path)) {
    AVFormatContext* context = nullptr;
    if (avformat_alloc_output_context2(&context, nullptr, "mp4", path_.c_str()) < 0) {
        throw RecordingError("This system can't write MP4 files.");
    }
    context_.reset(context);
    const int opened = avio_open2(&context->pb, path_.c_str(), AVIO_FLAG_WRITE, nullptr, nullptr);
    if (opened < 0) {
        throw RecordingError("The recording can't be saved in " + folderOf(path_) + " (" +
                             errorText(opened) + ").");
    }
}

Mp4Writer::~Mp4Writer() = default;

int Mp4Writer::addStream(const AVCodecContext* encoder) {
    AVStream* stream = avformat_new_stream(context_.get(), nullptr);
    if (stream == nullptr || avcodec_parameters_from_context(stream->codecpar, encoder) < 0) {
        throw RecordingError("Not enough memory to start the recording.");
    }
    stream->time_base = encoder->time_base;
    if (encoder->codec_id == AV_CODEC_ID_HEVC) {
        // Apple's players open HEVC in MP4 only with this tag.
        stream->codecpar->codec_tag = MKTAG('h', 'v', 'c', '1');
    }
    return stream->index;
}

void Mp4Writer::begin() {
    AVDictionary* options = fragmentedOptions();
    const int written = avformat_write_header(context_.get(), &options);
    av_dict_free(&options);
    if (written < 0) {
        throw RecordingError(writeErrorMessage(written, path_));
    }
    avio_flush(context_->pb);
    if (context_->pb->error < 0) {
        throw RecordingError(writeErrorMessage(context_->pb->error, path_));
    }
    wholeSize_ = static_cast<std::uintmax_t>(avio_tell(context_->pb));
}

void Mp4Writer::write(int stream, AVPacket& packet, AVRational timeBase) {
    const std::lock_guard lock(mutex_);
    if (error_ || finished_) {
        av_packet_unref(&packet);
        return;
    }
    av_packet_rescale_ts(&packet, timeBase, context_->streams[stream]->time_base);
    packet.stream_index = stream;
    const int written = av_interleaved_write_frame(context_.get(), &packet);
    if (written < 0) {
        failWith(written);
        throw RecordingError(*error_);
    }
    // Fragments are put together in memory and flushed whole after each packet, so between
    // packets the file ends where a fragment does.
    wholeSize_ = static_cast<std::uintmax_t>(avio_tell(context_->pb));
}

void Mp4Writer::flushFragment() {
    const std::lock_guard lock(mutex_);
    if (error_ || finished_) {
        return;
    }
    const int written = av_write_frame(context_.get(), nullptr);
    if (written < 0) {
        failWith(written);
        throw RecordingError(*error_);
    }
    wholeSize_ = static_cast<std::uintmax_t>(avio_tell(context_->pb));
}

void Mp4Writer::finish() {
    {
        const std::lock_guard lock(mutex_);
        if (finished_) {
            return;
        }
        finished_ = true;
        const int ended = av_write_trailer(context_.get());
        if (ended < 0 && !error_) {
            failWith(ended);
        }
        closeFile();
        if (error_) {
            throw RecordingError(*error_);
        }
    }
    const std::optional<std::string> temporary = createFileBeside(path_);
    if (temporary && remuxWithIndexInFront(path_, *temporary)) {
        std::error_code ignored;
        std::filesystem::rename(*temporary, path_, ignored);
        if (ignored) {
            std::filesystem::remove(*temporary, ignored);
        }
    }
}

void Mp4Writer::failWith(int error) {
    error_ = writeErrorMessage(error, path_);
    cutToLastWholeFragment();
}

// A fragment cut short where the disk filled up makes players report a damaged file and stop
// there with an error; without it the file ends cleanly at the last whole second.
void Mp4Writer::cutToLastWholeFragment() const {
    std::error_code ignored;
    const std::uintmax_t size = std::filesystem::file_size(path_, ignored);
    if (!ignored && size > wholeSize_) {
        std::filesystem::resize_file(path_, wholeSize_, ignored);
    }
}

void Mp4Writer::closeFile() {
    AVIOContext* pb = context_->pb;
    if (pb == nullptr) {
        return;
    }
    avio_flush(pb);
    const int pending = pb->error;
    if (avio_closep(&context_->pb) < 0 || pending < 0) {
        if (!error_) {
            failWith(pending < 0 ? pending : AVERROR(EIO));
        }
    }
}

}  // namespace pictavo::recorder
