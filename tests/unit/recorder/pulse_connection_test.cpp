#include "recorder/engine/pulse_connection.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "recorder/engine/sound_server_unreachable.h"
#include "sound_server_stand_in.h"

namespace pictavo::recorder {
namespace {

using recorder_test::SoundServerStandIn;

class PulseConnectionTest : public testing::Test {
protected:
    void SetUp() override { std::filesystem::create_directories(folder_); }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // The process id keeps test processes running at the same time out of each other's folder.
    const std::filesystem::path folder_ =
        std::filesystem::temp_directory_path() /
        ("pictavo-pulse-connection-" + std::to_string(::getpid()));
};

// Only a missing server may be taken for "no sound on this computer": a server that is there and
// fails is an error like any other.
TEST_F(PulseConnectionTest, AMissingServerIsToldApartFromABrokenOne) {
    struct Case {
        SoundServerStandIn::Kind kind;
        bool unreachable;
    };
    for (const Case& c : {Case{SoundServerStandIn::Kind::None, true},
                          Case{SoundServerStandIn::Kind::HangsUp, false}}) {
        const SoundServerStandIn server(c.kind, folder_);
        ASSERT_TRUE(server.ok());
        // SoundServerUnreachable has to be caught first: as a kind of RecordingError it would
        // otherwise land in the general handler.
        try {
            const PulseConnection connection;
            ADD_FAILURE() << "connected to a stand-in";
        } catch (const SoundServerUnreachable& e) {
            EXPECT_TRUE(c.unreachable) << "a broken server taken for none";
            EXPECT_STREQ(e.what(), "Pictavo can't reach the sound server.");
        } catch (const RecordingError& e) {
            EXPECT_FALSE(c.unreachable) << "no server taken for a broken one";
            EXPECT_STREQ(e.what(), "Pictavo can't reach the sound server.");
        }
    }
}

}  // namespace
}  // namespace pictavo::recorder
