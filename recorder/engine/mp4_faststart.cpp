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
        to->time_base = from->time_base;
        to->codecpar->codec_tag =
            from->codecpar->codec_id == AV_CODEC_ID_HEVC ? MKTAG('h', 'v', 'c', '1') : 0;
    }
    if (avio_open2(&context->pb, path.c_str(), AVIO_FLAG_WRITE, nullptr, nullptr) < 0) {
        return nullptr;
    }
    return output;
}

bool copyPackets(AVFormatContext* input, AVFormatContext* output) {
    AVDictionary* options = nullptr;
    av_dict_set(&options, "movflags", "faststart", 0);
    const int header = avformat_write_header(output, &options);
    av_dict_free(&options);
    if (header < 0) {
        return false;
    }
    const std::unique_ptr<AVPacket, PacketFree> packet(av_packet_alloc());
    // The fragmented file may not tell the last sample's duration; without one the new index
    // would end the track at that sample's start and players would drop it.
    std::vector<int64_t> lastDts(input->nb_streams, AV_NOPTS_VALUE);
    std::vector<int64_t> lastStep(input->nb_streams, 0);
    while (av_read_frame(input, packet.get()) >= 0) {
        const int index = packet->stream_index;
        if (packet->dts != AV_NOPTS_VALUE && lastDts[index] != AV_NOPTS_VALUE) {
            lastStep[index] = packet->dts - lastDts[index];
        }
        lastDts[index] = packet->dts;
        if (packet->duration <= 0) {
            packet->duration = lastStep[index];
        }
        const AVStream* from = input->streams[packet->stream_index];
        const AVStream* to = output->streams[packet->stream_index];
        av_packet_rescale_ts(packet.get(), from->time_base, to->time_base);
        packet->pos = -1;
        if (av_interleaved_write_frame(output, packet.get()) < 0) {
            return false;
        }
    }
    return av_write_trailer(output) >= 0 && output->pb->error >= 0;
}

}  // namespace

bool remuxWithIndexInFront(const std::string& from, const std::string& to) {
    bool copied = false;
    {
        const Input input = openInput(from);
        const Output output = input ? openOutput(input.get(), to) : nullptr;
        copied = output && copyPackets(input.get(), output.get());
    }
    if (!copied) {
        std::error_code ignored;
        std::filesystem::remove(to, ignored);
    }
    return copied;
}

}  // namespace pictavo::recorder
