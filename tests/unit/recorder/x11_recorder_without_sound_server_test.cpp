#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "colour_window.h"
#include "core/async/block_on.h"
#include "core/channel/channel_errors.h"
#include "core/channel/local_messenger.h"
#include "core/channel/method_channel.h"
#include "media_probe.h"
#include "recorder/plugin/native_recording_engine.h"
#include "recorder/plugin/recorder_plugin.h"
#include "sound_server_stand_in.h"

namespace pictavo::recorder {
namespace {

using namespace std::chrono_literals;
using recorder_test::ColourWindow;
using recorder_test::probeMedia;
using recorder_test::SoundServerStandIn;

// Fills the window role the plugin asks for: it reports that it covers no capture area and ignores
// input regions.
class HiddenWindow : public RecordingWindow {
public:
    WindowPlacement placement() const override { return {}; }
    bool showsOver(const CaptureArea&) const override { return false; }
    void setInputRegion(bool, bool, const std::vector<LogicalRect>&) override {}
};

// Recordings with sound asked for, through the channel into the real engine, on a computer
// whose sound server is missing.
class X11RecorderWithoutSoundServerTest : public testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "needs an X session (scripts/with-x-session.sh)";
        }
        std::filesystem::create_directories(folder_);
        server_.emplace(SoundServerStandIn::Kind::None, folder_);
    }
    void TearDown() override {
        server_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    EncodableMap startArguments(const std::string& systemAudioDevice,
                                const std::string& microphoneDevice) const {
        // The rectangle is the one window_ covers, and its 320 by 240 comes back as the size in
        // the reply.
        return EncodableMap{
            {"monitorAtCursor", false},
            {"left", 120.0},
            {"top", 90.0},
            {"width", 320.0},
            {"height", 240.0},
            {"path", path_},
            {"outputHeight", 0},
            {"fps", 30},
            {"codec", "auto"},
            {"rateControl", "vbr"},
            {"bitrateKbps", 0},
            {"quality", 70},
            {"keyframeSeconds", 2},
            {"cursor", true},
            {"systemAudio", true},
            {"systemAudioDevice", systemAudioDevice},
            {"microphone", true},
            {"microphoneDevice", microphoneDevice},
        };
    }

    // The process id keeps test processes that run at the same time out of each other's folder.
    const std::filesystem::path folder_ =
        std::filesystem::temp_directory_path() /
        ("pictavo-recorder-no-server-" + std::to_string(::getpid()));
    const std::string path_ = (folder_ / "recording.mp4").string();
    // Optional because it needs folder_ on disk, which SetUp creates after the members are built.
    std::optional<SoundServerStandIn> server_;
    ColourWindow window_{120, 90, 320, 240, 0x2040D0};
    LocalMessenger messenger_;
    NativeRecordingEngine engine_;
    HiddenWindow recordingWindow_;
    // Takes the three members above, so they must stay declared before it: they are then built
    // first and destroyed last.
    RecorderPlugin plugin_{messenger_, engine_, recordingWindow_};
    MethodChannel channel_{messenger_, "pictavo/recorder"};
};

TEST_F(X11RecorderWithoutSoundServerTest, TheDefaultDevicesRecordThePictureAloneAndSaySo) {
    ASSERT_TRUE(window_.ok());
    const EncodableValue reply = blockOn(channel_.invokeMethod("start", startArguments("", "")));
    EXPECT_EQ(reply, EncodableValue(EncodableMap{
                         {"width", 320},
                         {"height", 240},
                         {"codec", "h264"},
                         {"warning",
                          "Recording without sound: no sound server (PulseAudio or "
                          "PipeWire) is running."},
                     }));
    std::this_thread::sleep_for(1500ms);
    blockOn(channel_.invokeMethod("stop"));

    const auto facts = probeMedia(path_);
    ASSERT_TRUE(facts.readable);
    // A single stream means that not even a silent audio track was written. The assert also guards
    // the index below.
    ASSERT_EQ(facts.streams.size(), 1u);
    EXPECT_EQ(facts.streams[0].type, "video");
    EXPECT_EQ(facts.streams[0].width, 320);
    EXPECT_NEAR(facts.duration, 1.5, 0.4);
}

TEST_F(X11RecorderWithoutSoundServerTest, AChosenDeviceStopsTheStartAndLeavesNoFile) {
    ASSERT_TRUE(window_.ok());
    // One chosen device is enough to refuse the start, whichever side it is on, so each is tried
    // alone and then both together.
    for (const auto& [output, input] : {std::pair{"speakers", ""}, std::pair{"", "usb-microphone"},
                                        std::pair{"speakers", "usb-microphone"}}) {
        try {
            blockOn(channel_.invokeMethod("start", startArguments(output, input)));
            // This failure doesn't end the test, so the recording is stopped before the next pair
            // starts one on the same path.
            ADD_FAILURE() << "recording started with \"" << output << "\", \"" << input << "\"";
            blockOn(channel_.invokeMethod("stop"));
        } catch (const PlatformError& e) {
            EXPECT_EQ(e.code(), "recorder");
            EXPECT_EQ(e.message(), "Pictavo can't reach the sound server.");
        }
        EXPECT_FALSE(std::filesystem::exists(path_)) << output << ", " << input;
    }
}

}  // namespace
}  // namespace pictavo::recorder
