/*
 * Records real sound from a PulseAudio session through AudioTrack and measures what ends up in the
 * encoded file. A test opens a track, may play a tone into the test speaker, and collects the AAC
 * packets with record(); writeM4a then stores them, and ffprobe and ffmpeg read the file back.
 * toneLevel tells which tones are heard and when, 440 Hz for the speaker and 1000 Hz for the
 * microphone. Times are counted from one `origin` on the steady clock, which the track is given
 * too.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "recorder/engine/audio_track.h"
#include "recorder/engine/recording_options.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace pictavo::recorder {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
namespace fs = std::filesystem;

constexpr int kRate = 48000;
constexpr double kToneHz = 440.0;  // what the test plays into the speaker
constexpr double kMicHz = 1000.0;  // the test microphone's own tone

AudioTrack::Sources sources(bool systemAudio, bool microphone, const std::string& output = "",
                            const std::string& input = "") {
    AudioTrack::Sources chosen;
    chosen.systemAudio = systemAudio;
    chosen.systemAudioDevice = output;
    chosen.microphone = microphone;
    chosen.microphoneDevice = input;
    return chosen;
}

struct PacketFree {
    // av_packet_free takes the address of a pointer and sets it to null; here that is only the
    // parameter's copy.
    void operator()(AVPacket* p) const { av_packet_free(&p); }
};
using Packet = std::unique_ptr<AVPacket, PacketFree>;

// Drives a track like the recorder does: drain every 100 ms until `end`, then finish.
std::vector<Packet> record(AudioTrack& track, Clock::time_point end) {
    std::vector<Packet> packets;
    const PacketSink keep = [&](AVPacket& packet) {
        packets.emplace_back(av_packet_alloc());
        // Moves the packet's data over without copying it and leaves the track's packet blank.
        av_packet_move_ref(packets.back().get(), &packet);
    };
    while (Clock::now() < end) {
        std::this_thread::sleep_for(milliseconds(100));
        // The sleep can overrun the end: waking at 3040 ms with the end at 3000 drains only up to
        // 3000.
        track.drain(std::min(Clock::now(), end), keep);
    }
    track.finish(end, keep);
    return packets;
}

// Writes the packets as an .m4a, as the recorder's muxer would.
void writeM4a(const AVCodecContext* codec, std::vector<Packet>& packets, const std::string& path) {
    AVFormatContext* format = nullptr;
    ASSERT_GE(avformat_alloc_output_context2(&format, nullptr, "ipod", path.c_str()), 0);
    AVStream* const stream = avformat_new_stream(format, nullptr);
    ASSERT_GE(avcodec_parameters_from_context(stream->codecpar, codec), 0);
    // This is only a wish: avformat_write_header may choose another time base. The packets are
    // therefore rescaled after the header, to whatever the stream then has.
    stream->time_base = codec->time_base;
    ASSERT_GE(avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE), 0);
    ASSERT_GE(avformat_write_header(format, nullptr), 0);
    for (Packet& packet : packets) {
        av_packet_rescale_ts(packet.get(), codec->time_base, stream->time_base);
        packet->stream_index = 0;
        // The muxer takes over the packet's data and leaves the packet blank, so the list can be
        // written only once.
        ASSERT_GE(av_interleaved_write_frame(format, packet.get()), 0);
    }
    ASSERT_GE(av_write_trailer(format), 0);
    avio_closep(&format->pb);
    avformat_free_context(format);
}

std::string run(const std::string& command) {
    std::string out;
    FILE* const pipe = popen(command.c_str(), "r");
    char buffer[65536];
    size_t n = 0;
    // Without a pipe the loop is not entered and the result is empty.
    while (pipe && (n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        out.append(buffer, n);
    }
    if (pipe) {
        pclose(pipe);
    }
    return out;
}

// The left channel of the file, decoded by ffmpeg as a user's player would.
std::vector<float> decodeLeft(const std::string& path) {
    const std::string raw =
        run("ffmpeg -v error -i '" + path + "' -f f32le -ac 2 -ar 48000 - 2>/dev/null");
    // A stereo frame is two 4-byte floats, left before right, so every eighth byte starts a left
    // sample. Memcpy avoids reading a float from an address that may not be aligned for it.
    std::vector<float> left(raw.size() / 8);
    for (size_t i = 0; i < left.size(); ++i) {
        std::memcpy(&left[i], raw.data() + i * 8, sizeof(float));
    }
    return left;
}

// Strength of one frequency over a stretch (Goertzel), as the amplitude of a sine.
double toneLevel(const std::vector<float>& samples, double fromSeconds, double toSeconds,
                 double hz) {
    const size_t from = static_cast<size_t>(fromSeconds * kRate);
    const size_t to = std::min(samples.size(), static_cast<size_t>(toSeconds * kRate));
    // A stretch that lies past the end of the sound counts as silent. It also keeps the division
    // below from seeing a length of 0.
    if (to <= from) {
        return 0;
    }
    // Multiplies the samples by a cosine and a sine of the wanted frequency and sums up; hypot
    // makes the result independent of the tone's phase. A sine of amplitude 0.5 over 0.1 s, 4800
    // samples, sums to 0.5 * 4800 / 2 = 1200, and 2 * 1200 / 4800 gives 0.5 back. Both test tones
    // fit whole periods into 0.1 s (44 and 100), so neither leaks into the other's level.
    const double w = 2 * M_PI * hz / kRate;
    double re = 0;
    double im = 0;
    for (size_t i = from; i < to; ++i) {
        re += samples[i] * std::cos(w * static_cast<double>(i));
        im += samples[i] * std::sin(w * static_cast<double>(i));
    }
    return 2 * std::hypot(re, im) / static_cast<double>(to - from);
}

// Writes a 48 kHz stereo 16-bit WAV: `silence` seconds, then a tone of `tone` seconds.
void writeToneWav(const std::string& path, double silence, double tone) {
    std::vector<int16_t> samples;
    const int quiet = static_cast<int>(silence * kRate);
    const int loud = static_cast<int>(tone * kRate);
    // Two values a frame, one for each channel.
    samples.assign(static_cast<size_t>(quiet) * 2, 0);
    for (int i = 0; i < loud; ++i) {
        // The peak of 16000 out of 32768 is a level of about 0.49, well above the 0.2 the tests
        // ask for.
        const auto v = static_cast<int16_t>(16000 * std::sin(2 * M_PI * kToneHz * i / kRate));
        samples.insert(samples.end(), {v, v});
    }
    const auto dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::ofstream out(path, std::ios::binary);
    const auto put32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    const auto put16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out << "RIFF";
    // The RIFF size leaves out its own first 8 bytes: 4 for "WAVE", 24 for the format chunk and 8
    // for the data chunk's header make 36, plus the samples.
    put32(36 + dataBytes);
    out << "WAVEfmt ";
    // The format chunk: 16 bytes long, PCM, two channels, the rate, 48000 * 4 = 192000 bytes a
    // second, 4 bytes a frame, 16 bits a sample. The numbers go out in the machine's byte order,
    // which has to be little-endian for a WAV.
    put32(16);
    put16(1);
    put16(2);
    put32(kRate);
    put32(kRate * 4);
    put16(4);
    put16(16);
    out << "data";
    put32(dataBytes);
    out.write(reinterpret_cast<const char*>(samples.data()), dataBytes);
}

class PulseAudioTrack : public testing::Test {
protected:
    void SetUp() override {
        if (!std::getenv("PULSE_SERVER")) {
            GTEST_SKIP() << "needs scripts/with-pulse-session.sh";
        }
        // The process id keeps test processes that run side by side out of each other's folder.
        folder_ = fs::temp_directory_path() / ("pictavo-audio-" + std::to_string(getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        // The player reads its file from the folder, so it has to end before the folder goes.
        // Destroying a thread that was not joined would also terminate the program.
        if (player_.joinable()) {
            player_.join();
        }
        fs::remove_all(folder_);
    }

    // Plays the tone into the test speaker in the background.
    void play(double silence, double tone) {
        const std::string wav = (folder_ / "tone.wav").string();
        writeToneWav(wav, silence, tone);
        // The path is captured by value because play() returns while the tone still sounds. Call
        // play() once a test: assigning over a running thread terminates the program.
        player_ = std::thread([wav] {
            std::system(("paplay ${PLAYOPT} --device=pictavo_test_speaker '" + wav + "'").c_str());
        });
    }

    std::string file(const std::string& name) const { return (folder_ / name).string(); }

    // Prints the bare values, one a line and each with a line break after it.
    static std::string probe(const std::string& path, const std::string& entries) {
        return run("ffprobe -v error -show_entries " + entries +
                   " -of default=noprint_wrappers=1:nokey=1 '" + path + "'");
    }

    fs::path folder_;
    std::thread player_;
};

TEST_F(PulseAudioTrack, RecordsThePlayedToneAsAacOfTheRecordedLength) {
    const Clock::time_point origin = Clock::now();
    AudioTrack track(sources(true, false), origin);
    // The playing starts only once the track is open, so its 0.3 s of silence falls inside the
    // recording.
    play(0.3, 1.0);
    std::vector<Packet> packets = record(track, origin + milliseconds(3000));
    const std::string path = file("tone.m4a");
    writeM4a(track.context(), packets, path);

    EXPECT_EQ(probe(path, "stream=codec_name,sample_rate,channels"), "aac\n48000\n2\n");
    EXPECT_NEAR(std::stod(probe(path, "format=duration")), 3.0, 0.05);
    // A null sink runs its own clock behind the steady clock (over a second here), so the tone
    // is looked for by its length, after the silence the file opens with.
    const std::vector<float> left = decodeLeft(path);
    int loudTenths = 0;
    for (int tenth = 0; tenth < 30; ++tenth) {
        // A tone of one second that starts between two tenths fills nine of them and touches two
        // more, which count if loud enough. Hence up to 11 are allowed.
        loudTenths += toneLevel(left, tenth / 10.0, (tenth + 1) / 10.0, kToneHz) > 0.2 ? 1 : 0;
    }
    EXPECT_GE(loudTenths, 8);
    EXPECT_LE(loudTenths, 11);
    EXPECT_LT(toneLevel(left, 0.0, 0.3, kToneHz), 0.01);
}

TEST_F(PulseAudioTrack, MixesTheOutputAndTheMicrophone) {
    const Clock::time_point origin = Clock::now();
    AudioTrack track(sources(true, true), origin);
    play(0.2, 2.5);
    std::vector<Packet> packets = record(track, origin + milliseconds(3000));
    const std::string path = file("both.m4a");
    writeM4a(track.context(), packets, path);

    // Both tones sound together somewhere, wherever the null sink's clock put the played one.
    const std::vector<float> left = decodeLeft(path);
    bool together = false;
    // A window of half a second moves on by a tenth until both tones are heard in it at once.
    for (double from = 0; from < 2.5 && !together; from += 0.1) {
        together = toneLevel(left, from, from + 0.5, kToneHz) > 0.2 &&
                   toneLevel(left, from, from + 0.5, kMicHz) > 0.2;
    }
    EXPECT_TRUE(together);
    EXPECT_GT(toneLevel(left, 0.0, 0.5, kMicHz), 0.2);  // the microphone from the start
}

TEST_F(PulseAudioTrack, PausedTimeIsLeftOutOfTheTrack) {
    const Clock::time_point origin = Clock::now();
    AudioTrack track(sources(false, true), origin);
    // Pauses and resumes from a second thread while record() keeps draining on this one. The
    // thread uses `track` by reference, so it is joined before the track goes.
    std::thread pauser([&] {
        std::this_thread::sleep_until(origin + milliseconds(700));
        track.pauseAt(origin + milliseconds(700));
        std::this_thread::sleep_until(origin + milliseconds(1700));
        track.resumeAt(origin + milliseconds(1700));
    });
    std::vector<Packet> packets = record(track, origin + milliseconds(2500));
    pauser.join();
    const std::string path = file("paused.m4a");
    writeM4a(track.context(), packets, path);

    // 2.5 s recorded less the 1.0 s pause from 0.7 to 1.7 leaves 1.5 s.
    EXPECT_NEAR(std::stod(probe(path, "format=duration")), 1.5, 0.05);
    const std::vector<float> left = decodeLeft(path);
    // The cut lies at 0.7 s of the file, inside this stretch.
    EXPECT_GT(toneLevel(left, 0.5, 1.0, kMicHz), 0.2);  // no silence where the pause was
}

TEST_F(PulseAudioTrack, MissingDevicesAreNamedInTheError) {
    struct Case {
        AudioTrack::Sources sources;
        std::string message;
    };
    // Each case asks for a single source, so the message can only be about that device.
    const std::vector<Case> cases{
        {sources(true, false, "gone_speaker"),
         "The sound output \"gone_speaker\" is no longer available."},
        {sources(false, true, "", "gone_microphone"),
         "The microphone \"gone_microphone\" is no longer available."},
    };
    for (const Case& c : cases) {
        try {
            AudioTrack track(c.sources, Clock::now());
            // Does not leave the test, so the next case is still tried.
            ADD_FAILURE() << "opened " << c.message;
        } catch (const RecordingError& error) {
            EXPECT_EQ(error.what(), c.message);
        }
    }
}

}  // namespace
}  // namespace pictavo::recorder
