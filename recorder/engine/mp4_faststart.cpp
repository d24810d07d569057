/*
 * Remuxes a file without re-encoding: the input's streams are mirrored in an MP4 output, then
 * packets pass through PacketCopier, which holds one per stream until its duration is known.
 * Failures travel up as null or false to remuxWithIndexInFront(), which removes the target once
 * both files are closed.
 */
#include "recorder/engine/mp4_faststart.h"

#include <filesystem>
#include <memory>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
}

namespace pictavo::recorder {

namespace {

struct InputCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct OutputCloser {
    void operator()(AVFormatContext* context) const {
        // avformat_free_context() does not close the file, so that comes first; pb is still null
        // when openOutput() gave up before opening it.
        if (context->pb != nullptr) {
            avio_closep(&context->pb);
        }
        avformat_free_context(context);
    }
};
struct PacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

using Input = std::unique_ptr<AVFormatContext, InputCloser>;
using Output = std::unique_ptr<AVFormatContext, OutputCloser>;

Input openInput(const std::string& path) {
    AVFormatContext* context = nullptr;
    if (avformat_open_input(&context, path.c_str(), nullptr, nullptr) < 0) {
        return nullptr;
    }
    // Owned from here on, so the early return below closes the file too.
    Input input(context);
    if (avformat_find_stream_info(context, nullptr) < 0) {
        return nullptr;
    }
    return input;
}

// One output stream per input stream, same parameters, same time base.
Output openOutput(const AVFormatContext* input, const std::string& path) {
    AVFormatContext* context = nullptr;
    if (avformat_alloc_output_context2(&context, nullptr, "mp4", path.c_str()) < 0) {
        return nullptr;
    }
    Output output(context);
    for (unsigned i = 0; i < input->nb_streams; ++i) {
        const AVStream* from = input->streams[i];
        AVStream* to = avformat_new_stream(context, nullptr);
        if (to == nullptr || avcodec_parameters_copy(to->codecpar, from->codecpar) < 0) {
            return nullptr;
        }
        // Only a hint: the muxer may choose another time base when the header is written, so
        // writeHeld() rescales.
        to->time_base = from->time_base;
        // The source's tag is not carried over; 0 lets the muxer pick the one for the codec.
        to->codecpar->codec_tag =
            from->codecpar->codec_id == AV_CODEC_ID_HEVC ? MKTAG('h', 'v', 'c', '1') : 0;
    }
    if (avio_open2(&context->pb, path.c_str(), AVIO_FLAG_WRITE, nullptr, nullptr) < 0) {
        return nullptr;
    }
    return output;
}

using Packet = std::unique_ptr<AVPacket, PacketFree>;

// Where a stream's track ends in its own time base, as the fragments recorded it, or
// AV_NOPTS_VALUE when the file doesn't say.
int64_t trackEnd(const AVStream* stream) {
    if (stream->duration == AV_NOPTS_VALUE) {
        return AV_NOPTS_VALUE;
    }
    // A start of 1024 and a duration of 48000 give an end of 49024; an unknown start counts as 0.
    return (stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time) + stream->duration;
}

// The fragmented file's reader leaves packet durations unset, and frames are not evenly spaced
// (a missed slot lengthens the frame before). So each packet waits for the next one of its
// stream, whose time says how long it lasts; the last one lasts until its track's end.
class PacketCopier {
public:
    PacketCopier(AVFormatContext* input, AVFormatContext* output)
        : input_(input), output_(output), held_(input->nb_streams), lastStep_(input->nb_streams) {}

    // Writes the stream's previous packet, now that this one's dts ends it, and holds this one in
    // its place. finish() must follow the last call, or one packet per stream is lost.
    bool copy(Packet packet) {
        const auto index = static_cast<size_t>(packet->stream_index);
        if (!writeHeld(index, packet->dts)) {
            return false;
        }
        held_[index] = std::move(packet);
        return true;
    }

    bool finish() {
        for (size_t index = 0; index < held_.size(); ++index) {
            if (!writeHeld(index, trackEnd(input_->streams[index]))) {
                return false;
            }
        }
        return true;
    }

private:
    bool writeHeld(size_t index, int64_t until) {
        // Moving out empties the slot, so a stream's first packet, or a stream without packets,
        // finds null and counts as success.
        const Packet packet = std::move(held_[index]);
        if (!packet) {
            return true;
        }
        // With dts 3000, a next dts of 6000 gives a duration of 3000, and 9000 after a missed slot
        // gives 6000. Without a usable end, the packet keeps its own positive duration or takes
        // the stream's last computed one.
        if (until != AV_NOPTS_VALUE && packet->dts != AV_NOPTS_VALUE && until > packet->dts) {
            packet->duration = until - packet->dts;
            lastStep_[index] = packet->duration;
        } else if (packet->duration <= 0) {
            packet->duration = lastStep_[index];
        }
        // Must come after the duration is set, since `until` and dts are both in the input's time
        // base.
        av_packet_rescale_ts(packet.get(), input_->streams[index]->time_base,
                             output_->streams[index]->time_base);
        packet->pos = -1;
        return av_interleaved_write_frame(output_, packet.get()) >= 0;
    }

    AVFormatContext* input_;
    AVFormatContext* output_;
    std::vector<Packet> held_;
    std::vector<int64_t> lastStep_;
};

bool copyPackets(AVFormatContext* input, AVFormatContext* output) {
    AVDictionary* options = nullptr;
    av_dict_set(&options, "movflags", "faststart", 0);
    const int header = avformat_write_header(output, &options);
    // The muxer leaves options it did not use in the dictionary, so it is freed on success and
    // failure alike.
    av_dict_free(&options);
    if (header < 0) {
        return false;
    }
    PacketCopier copier(input, output);
    while (true) {
        Packet packet(av_packet_alloc());
        if (!packet) {
            return false;
        }
        if (av_read_frame(input, packet.get()) < 0) {
            break;
        }
        if (!copier.copy(std::move(packet))) {
            return false;
        }
    }
    // The held packets have to go in before the trailer; pb->error reveals a failed write that no
    // call returned.
    return copier.finish() && av_write_trailer(output) >= 0 && output->pb->error >= 0;
}

}  // namespace

bool remuxWithIndexInFront(const std::string& from, const std::string& to) {
    bool copied = false;
    {
        const Input input = openInput(from);
        const Output output = input ? openOutput(input.get(), to) : nullptr;
        copied = output && copyPackets(input.get(), output.get());
    }
    // Also reached when the input could not be opened, so a file already at `to` is removed on any
    // failure.
    if (!copied) {
        std::error_code ignored;
        std::filesystem::remove(to, ignored);
    }
    return copied;
}

}  // namespace pictavo::recorder
