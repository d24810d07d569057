/*
 * Records incompressible video through a real encoder and Mp4Writer, then inspects the file left
 * on disk. NoiseRecording joins the two: encoded packets go through its sink into the writer, and
 * a failed write comes back as a message. The fixture supplies a temporary folder and can mount a
 * small tmpfs over it, so that the disk fills at a chosen point. The tests then look at the file's
 * boxes, its duration, decode errors and the names beside it, both when the disk is too small and
 * when there is room.
 */
#include "recorder/engine/mp4_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QScopeGuard>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>

#include "media_probe.h"
#include "recorder/engine/video_encoder.h"
#include "support/scoped_tmpfs.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/log.h>
}

namespace pictavo::recorder {
namespace {

using recorder_test::decodeErrors;
using recorder_test::probeMedia;
using recorder_test::topLevelBoxes;

constexpr int kFps = 25;
constexpr int kBitrateKbps = 4000;  // half a megabyte a second

// Noise no encoder can squeeze, at a constant bitrate with filler: the file grows by a known
// amount per second, a fragment per second.
VideoEncoderConfig noiseConfig() {
    VideoEncoderConfig config;
    config.size = {320, 240};
    config.fps = kFps;
    config.rateControl = "cbr";
    config.bitrateKbps = kBitrateKbps;
    config.keyframeSeconds = 1;
    return config;
}

// Calls go in a fixed order: the constructor adds the stream and begins the file, record() may
// follow several times, and finish() ends it.
class NoiseRecording {
public:
    explicit NoiseRecording(const std::string& path) : encoder_(noiseConfig()), writer_(path) {
        stream_ = writer_.addStream(encoder_.context());
        writer_.begin();
        frame_.resize(320, 240);
    }

    // Records `seconds` more; returns the message of the write that failed, if one did.
    std::optional<std::string> record(int seconds) {
        std::uniform_int_distribution<uint32_t> colour(0, 0xFFFFFF);
        try {
            for (int i = 0; i < seconds * kFps; ++i, ++frames_) {
                for (uint32_t& pixel : frame_.pixels) {
                    pixel = 0xFF000000u | colour(random_);
                }
                // Frame 30 gets 30 * 1000 / 25 = 1200 ms. `frames_` runs on across calls, so a
                // later record() continues the timeline instead of starting at 0 again.
                encoder_.encode(frame_, std::chrono::milliseconds(frames_ * 1000 / kFps), sink());
            }
        } catch (const RecordingError& error) {
            return error.what();
        }
        return std::nullopt;
    }

    // Throws RecordingError as Mp4Writer::finish() does.
    void finish() {
        // Flushing comes first, so that packets still held by the encoder can reach the writer
        // before it finishes.
        encoder_.flush(sink());
        writer_.finish();
    }

private:
    // The sink holds `this`, so it must not outlive the recording. It passes the encoder's time
    // base along because the packets' timestamps are counted in it.
    PacketSink sink() {
        return [this](AVPacket& packet) {
            writer_.write(stream_, packet, encoder_.context()->time_base);
        };
    }

    VideoEncoder encoder_;
    Mp4Writer writer_;
    int stream_ = 0;
    FrameImage frame_;
    int64_t frames_ = 0;
    // A fixed seed makes the noise the same in every run.
    std::mt19937 random_{7};
};

std::vector<std::string> namesIn(const QString& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.toStdString())) {
        names.push_back(entry.path().filename().string());
    }
    // A directory is listed in no particular order; sorting lets tests compare with an exact list.
    std::sort(names.begin(), names.end());
    return names;
}

class Mp4WriterTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        // The full disks below are on purpose; the muxer would print each of them.
        av_log_set_level(AV_LOG_QUIET);
    }
    void TearDown() override {
        // The mount goes before the members are destroyed and QTemporaryDir removes the folder
        // beneath it. The log level is global to the process, so it is set back for later tests.
        disk_.reset();
        av_log_set_level(AV_LOG_ERROR);
    }

    // Puts a tmpfs of `size` over the folder, so that its disk is full after that much.
    bool mountSmallDisk(const std::string& size) {
        disk_.emplace(folder_.path().toStdString(), size);
        return disk_->mounted();
    }

    std::string pathOf(const std::string& name) const {
        return folder_.filePath(QString::fromStdString(name)).toStdString();
    }

    QTemporaryDir folder_;
    std::optional<test_files::ScopedTmpfs> disk_;
};

TEST_F(Mp4WriterTest, AFullDiskLeavesTheFileAtItsLastCompleteFragment) {
    if (!mountSmallDisk("2m")) {
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    }
    const std::string path = pathOf("full.mp4");
    const std::string expected =
        "The disk is full. What was recorded until then is kept in " + path + ".";
    NoiseRecording recording(path);
    // Ten seconds would need about 5 MB, far more than the disk holds, so a write has to fail on
    // the way.
    EXPECT_EQ(recording.record(10).value_or("no write failed"), expected);
    // The failure must be reported again at the end, with the same message. ADD_FAILURE lets the
    // checks of the file run even if it is not.
    try {
        recording.finish();
        ADD_FAILURE() << "finish() reported no failure";
    } catch (const RecordingError& error) {
        EXPECT_EQ(error.what(), expected);
    }

    EXPECT_EQ(decodeErrors(path), "");
    const auto facts = probeMedia(path);
    ASSERT_NE(facts.video(), nullptr);
    // Two megabytes hold three whole seconds and a part of the fourth.
    EXPECT_GE(facts.duration, 2.9);
    EXPECT_LE(facts.duration, 4.0);
    EXPECT_EQ(namesIn(folder_.path()), std::vector<std::string>{"full.mp4"});
}

// A second and a half megabytes fit the disk, their copy with the index in front does not.
TEST_F(Mp4WriterTest, WhenTheIndexCannotBeMovedToTheFrontTheFragmentsStayAlone) {
    if (!mountSmallDisk("2m")) {
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    }
    const std::string path = pathOf("tight.mp4");
    NoiseRecording recording(path);
    // Three seconds take about 1.5 MB. A full copy beside them would bring that to about 3 MB,
    // over the 2 MB of the disk.
    EXPECT_EQ(recording.record(3), std::nullopt);
    recording.finish();

    // Fragments are "moof" boxes, so finding one shows that the file was left in its fragmented
    // form.
    const std::vector<std::string> boxes = topLevelBoxes(path);
    EXPECT_NE(std::find(boxes.begin(), boxes.end(), "moof"), boxes.end())
        << "the copy with the index in front fit after all";
    EXPECT_EQ(decodeErrors(path), "");
    EXPECT_NEAR(probeMedia(path).duration, 3.0, 0.1);
    EXPECT_EQ(namesIn(folder_.path()), std::vector<std::string>{"tight.mp4"});
}

TEST_F(Mp4WriterTest, MovingTheIndexToTheFrontLeavesOtherFilesBesideTheTargetAlone) {
    const std::string path = pathOf("clip.mp4");
    const std::string notes = "someone's notes, not a recording";
    // The stream is a temporary, so the notes are written and closed by the end of this statement.
    std::ofstream(path + ".part") << notes;
    {
        // The capture sets the new mask at once and keeps the old one, which the guard restores
        // when the block ends. The mask thus covers the file's creation as well as finish().
        const auto restoreMask = qScopeGuard([mask = ::umask(027)] { ::umask(mask); });
        NoiseRecording recording(path);
        EXPECT_EQ(recording.record(2), std::nullopt);
        recording.finish();
    }

    std::stringstream kept;
    kept << std::ifstream(path + ".part").rdbuf();
    EXPECT_EQ(kept.str(), notes);
    EXPECT_EQ(namesIn(folder_.path()), (std::vector<std::string>{"clip.mp4", "clip.mp4.part"}));
    const std::vector<std::string> boxes = topLevelBoxes(path);
    const auto index = std::find(boxes.begin(), boxes.end(), "moov");
    // A missing "moov" would give end(), which is less than nothing in the list, so this check
    // fails then too.
    EXPECT_LT(index, std::find(boxes.begin(), boxes.end(), "mdat"))
        << testing::PrintToString(boxes);
    EXPECT_EQ(std::find(boxes.begin(), boxes.end(), "moof"), boxes.end());
    EXPECT_EQ(decodeErrors(path), "");
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    // A new file asks for 0666; taking away 027 leaves 0640.
    EXPECT_EQ(status.st_mode & 07777, 0640u) << "the mode a new file gets under umask 027";
}

}  // namespace
}  // namespace pictavo::recorder
