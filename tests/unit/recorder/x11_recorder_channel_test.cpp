/*
 * Runs one recording from start to finish by sending messages over a method channel, then reads
 * the finished MP4 back and checks its streams and two of its pixels. A local messenger joins the
 * channel to the plug-in, which is given the real engine and a stub window. A red window fills the
 * recorded area, so the expected picture is known in advance. The order is start, setOverlay, two
 * seconds of recording, stop; the file is probed after stop has answered. Without DISPLAY the test
 * is skipped, and without PULSE_SERVER it records the picture alone.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "colour_window.h"
#include "core/async/block_on.h"
#include "core/channel/local_messenger.h"
#include "core/channel/method_channel.h"
#include "media_probe.h"
#include "recorder/plugin/native_recording_engine.h"
#include "recorder/plugin/recorder_plugin.h"

namespace pictavo::recorder {
namespace {

using namespace std::chrono_literals;
using recorder_test::ColourWindow;
using recorder_test::decodeFrameRgb;
using recorder_test::near;
using recorder_test::pixelAt;
using recorder_test::probeMedia;
using recorder_test::Rgb;

// A window that is not over the area, so the recorder draws the marks into the frames itself.
class HiddenWindow : public RecordingWindow {
public:
    WindowPlacement placement() const override { return {}; }
    bool showsOver(const CaptureArea&) const override { return false; }
    void setInputRegion(bool, bool, const std::vector<LogicalRect>&) override {}
};

// The top-left quarter of a 320 x 240 image in opaque green, the rest clear.
std::vector<std::uint8_t> greenQuarter() {
    std::vector<std::uint8_t> rgba(320 * 240 * 4, 0);
    for (int y = 0; y < 120; ++y) {
        for (int x = 0; x < 160; ++x) {
            // Rows follow each other, four bytes a pixel: x = 40, y = 40 starts at byte (40 * 320
            // + 40) * 4 = 51360. Red and blue keep their zeros.
            std::uint8_t* p = &rgba[(static_cast<size_t>(y) * 320 + x) * 4];
            p[1] = 0xC0;
            p[3] = 0xFF;
        }
    }
    return rgba;
}

// The whole way a recording takes: the channel's messages into the real engine, the screen,
// the marks and (with a sound server) both sound sources, out to a file a player takes.
TEST(X11RecorderChannelTest, ARecordingMadeThroughTheChannelPlaysWithPictureMarksAndSound) {
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "needs an X session (scripts/with-x-session.sh)";
    }
    const bool sound = std::getenv("PULSE_SERVER") != nullptr;
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("pictavo-recorder-channel-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "through-the-channel.mp4").string();
    ColourWindow red(120, 90, 320, 240, 0xD02020);
    ASSERT_TRUE(red.ok());

    // Locals are destroyed in reverse order, so the channel and the plug-in go before the
    // messenger, engine and window they were given.
    LocalMessenger messenger;
    NativeRecordingEngine engine;
    HiddenWindow window;
    RecorderPlugin plugin(messenger, engine, window);
    MethodChannel channel(messenger, "pictavo/recorder");
    const EncodableMap start{
        {"monitorAtCursor", false}, {"left", 120.0},       {"top", 90.0},
        {"width", 320.0},           {"height", 240.0},     {"path", path},
        {"outputHeight", 0},        {"fps", 30},           {"codec", "auto"},
        {"rateControl", "vbr"},     {"bitrateKbps", 0},    {"quality", 70},
        {"keyframeSeconds", 2},     {"cursor", true},      {"systemAudio", sound},
        {"systemAudioDevice", ""},  {"microphone", sound}, {"microphoneDevice", ""},
    };
    const EncodableValue reply = blockOn(channel.invokeMethod("start", start));
    EXPECT_EQ(reply,
              EncodableValue(EncodableMap{{"width", 320}, {"height", 240}, {"codec", "h264"}}));
    const EncodableMap overlay{{"rgba", greenQuarter()}, {"width", 320}, {"height", 240}};
    blockOn(channel.invokeMethod("setOverlay", overlay));
    std::this_thread::sleep_for(2s);
    blockOn(channel.invokeMethod("stop"));

    const auto facts = probeMedia(path);
    ASSERT_TRUE(facts.readable);
    ASSERT_NE(facts.video(), nullptr);
    EXPECT_EQ(facts.video()->codec, "h264");
    EXPECT_EQ(facts.streams.size(), sound ? 2u : 1u);
    // 1.5 s lies inside the two seconds recorded after the overlay was set. (40, 40) falls in the
    // green quarter, (280, 200) in the clear part, where the red window must show through.
    const auto frame = decodeFrameRgb(path, 1.5);
    ASSERT_EQ(frame.size(), 320u * 240 * 3);
    EXPECT_TRUE(near(pixelAt(frame, 320, 40, 40), Rgb{0x00, 0xC0, 0x00}, 20))
        << describe(pixelAt(frame, 320, 40, 40));
    EXPECT_TRUE(near(pixelAt(frame, 320, 280, 200), Rgb{0xD0, 0x20, 0x20}))
        << describe(pixelAt(frame, 320, 280, 200));
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace
}  // namespace pictavo::recorder
