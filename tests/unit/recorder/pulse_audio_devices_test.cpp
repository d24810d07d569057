/*
 * Checks listAudioDevices() against a PulseAudio server with a known speaker and microphone, and
 * its error when no server answers. The fixture's tests are skipped unless PULSE_SERVER is set.
 * The last test stands outside the fixture and points that variable at a dead socket for its own
 * duration, so it runs with or without a server.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string>

#include "recorder/engine/audio_devices.h"
#include "recorder/engine/recording_options.h"

namespace pictavo::recorder {
namespace {

// The devices of scripts/with-pulse-session.sh.
constexpr const char* kSpeaker = "pictavo_test_speaker";
constexpr const char* kMicrophone = "pictavo_test_microphone";

std::optional<AudioDevice> find(const std::vector<AudioDevice>& devices, const std::string& id) {
    const auto it = std::find_if(devices.begin(), devices.end(),
                                 [&](const AudioDevice& device) { return device.id == id; });
    // The device is copied out, so the result does not depend on the list.
    return it == devices.end() ? std::nullopt : std::optional(*it);
}

class PulseAudioDevices : public testing::Test {
protected:
    // Skipping in SetUp keeps the test body from running.
    void SetUp() override {
        if (!std::getenv("PULSE_SERVER")) {
            GTEST_SKIP() << "needs scripts/with-pulse-session.sh";
        }
    }
};

TEST_F(PulseAudioDevices, ListsTheSpeakerAsDefaultOutputAndTheMicrophoneAsDefaultInput) {
    const std::vector<AudioDevice> devices = listAudioDevices();
    const std::optional<AudioDevice> speaker = find(devices, kSpeaker);
    ASSERT_TRUE(speaker);
    EXPECT_TRUE(speaker->isOutput);
    EXPECT_TRUE(speaker->isDefault);
    EXPECT_FALSE(speaker->name.empty());
    const std::optional<AudioDevice> microphone = find(devices, kMicrophone);
    ASSERT_TRUE(microphone);
    EXPECT_FALSE(microphone->isOutput);
    EXPECT_TRUE(microphone->isDefault);
}

TEST_F(PulseAudioDevices, LeavesOutTheMonitorsOfOutputs) {
    const std::vector<AudioDevice> devices = listAudioDevices();
    // PulseAudio offers a monitor source for each sink, named after the sink with ".monitor"
    // added. Such a source must not show up as a microphone.
    EXPECT_FALSE(find(devices, std::string(kSpeaker) + ".monitor"));
    EXPECT_EQ(std::count_if(devices.begin(), devices.end(),
                            [](const AudioDevice& device) { return device.isOutput; }),
              1);
}

// Points libpulse at a socket where nothing listens, for one test.
class UnreachableServer {
public:
    UnreachableServer() {
        if (const char* old = std::getenv("PULSE_SERVER")) {
            // The text is copied because setenv below may invalidate the pointer from getenv.
            old_ = old;
        }
        setenv("PULSE_SERVER", "unix:/nonexistent/pictavo-no-sound-server", 1);
    }
    ~UnreachableServer() {
        // An empty optional means the variable was not set at all, so it is removed again rather
        // than set to an empty text.
        if (old_) {
            setenv("PULSE_SERVER", old_->c_str(), 1);
        } else {
            unsetenv("PULSE_SERVER");
        }
    }

private:
    std::optional<std::string> old_;
};

TEST(SoundServer, MissingServerIsReportedInPlainWords) {
    const UnreachableServer unreachable;
    try {
        listAudioDevices();
        FAIL() << "listed devices without a server";
    } catch (const RecordingError& error) {
        EXPECT_STREQ(error.what(), "Pictavo can't reach the sound server.");
    }
}

}  // namespace
}  // namespace pictavo::recorder
