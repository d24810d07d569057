/*
 * Checks what RecordedSound::open makes of the sound sources a recording asks for, given the state
 * of the sound server. Without a server, default devices lead to no track and a warning, while a
 * device named for a source that is on leads to an exception. A server that hangs up is an
 * exception even for default devices. The last test needs a real server and expects a track
 * without a warning.
 */
#include "recorder/engine/recorded_sound.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "recorder/engine/recording_options.h"
#include "sound_server_stand_in.h"

namespace pictavo::recorder {
namespace {

using recorder_test::SoundServerStandIn;
using Kind = SoundServerStandIn::Kind;

constexpr const char* kNoServer =
    "Recording without sound: no sound server (PulseAudio or PipeWire) is running.";

// Fills the aggregate by position, so the arguments must stay in the order of the fields of
// AudioTrack::Sources. An empty device name stands for the default device.
AudioTrack::Sources sources(bool systemAudio, const std::string& output, bool microphone,
                            const std::string& input) {
    return {systemAudio, output, microphone, input};
}

class RecordedSoundTest : public testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(folder_); }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    const std::filesystem::path folder_ = std::filesystem::temp_directory_path() /
                                          ("pictavo-recorded-sound-" + std::to_string(::getpid()));
};

TEST_F(RecordedSoundTest, WithoutAServerTheDefaultDevicesGiveThePictureAloneAndAWarning) {
    struct Case {
        AudioTrack::Sources asked;
        const char* warning;
    };
    const Case cases[] = {
        {sources(true, "", false, ""), kNoServer},
        {sources(false, "", true, ""), kNoServer},
        {sources(true, "", true, ""), kNoServer},
        // A device named for a source that is off is not asked for.
        {sources(true, "", false, "usb-microphone"), kNoServer},
        {sources(false, "speakers", true, ""), kNoServer},
        // No sound asked for, nothing to miss.
        {sources(false, "", false, ""), ""},
        {sources(false, "speakers", false, "usb-microphone"), ""},
    };
    const SoundServerStandIn server(Kind::None, folder_);
    for (const Case& c : cases) {
        const RecordedSound sound = RecordedSound::open(c.asked, std::chrono::steady_clock::now());
        EXPECT_EQ(sound.track, nullptr);
        EXPECT_EQ(sound.warning, c.warning)
            << c.asked.systemAudio << " \"" << c.asked.systemAudioDevice << "\" "
            << c.asked.microphone << " \"" << c.asked.microphoneDevice << "\"";
    }
}

// A device the user chose must not go missing unnoticed, and a server that is there but fails is
// no setup to work around: both stay errors that stop the recording from starting.
TEST_F(RecordedSoundTest, AChosenDeviceOrABrokenServerStaysAnError) {
    struct Case {
        Kind server;
        AudioTrack::Sources asked;
    };
    // One named device is enough for an error: in the third case the system audio is on its
    // default, yet the named microphone rules out going on without sound.
    const Case cases[] = {
        {Kind::None, sources(true, "speakers", false, "")},
        {Kind::None, sources(false, "", true, "usb-microphone")},
        {Kind::None, sources(true, "", true, "usb-microphone")},
        {Kind::None, sources(true, "speakers", true, "")},
        {Kind::HangsUp, sources(true, "", false, "")},
        {Kind::HangsUp, sources(true, "", true, "")},
    };
    for (const Case& c : cases) {
        const SoundServerStandIn server(c.server, folder_);
        ASSERT_TRUE(server.ok());
        try {
            RecordedSound::open(c.asked, std::chrono::steady_clock::now());
            ADD_FAILURE() << "no error for " << c.asked.systemAudio << " \""
                          << c.asked.systemAudioDevice << "\" " << c.asked.microphone << " \""
                          << c.asked.microphoneDevice << "\"";
        } catch (const RecordingError& e) {
            EXPECT_STREQ(e.what(), "Pictavo can't reach the sound server.");
        }
    }
}

TEST_F(RecordedSoundTest, WithAServerTheSoundIsRecordedWithoutAWarning) {
    // PULSE_SERVER serves as the sign that a server has been set up for the test; without it the
    // test is skipped, not failed.
    if (std::getenv("PULSE_SERVER") == nullptr) {
        GTEST_SKIP() << "needs a sound server (scripts/with-pulse-session.sh)";
    }
    const RecordedSound sound =
        RecordedSound::open(sources(true, "", true, ""), std::chrono::steady_clock::now());
    EXPECT_NE(sound.track, nullptr);
    EXPECT_EQ(sound.warning, "");
}

}  // namespace
}  // namespace pictavo::recorder
