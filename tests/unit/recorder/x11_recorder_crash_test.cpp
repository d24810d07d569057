/*
 * Checks what is left of a recording that ends badly, because its process is killed or its disk
 * fills up. For a kill, the test starts its own executable again with a filter that picks the
 * child test and with the output path in an environment variable. The child starts recording,
 * writes a marker file and sleeps, while the parent waits for the marker, lets the recording run
 * for the time asked and sends SIGKILL. The full disk test records in its own process, on a small
 * tmpfs. The file is then probed and decoded.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <thread>

#include "colour_window.h"
#include "media_probe.h"
#include "recorder/engine/recorder.h"
#include "support/scoped_tmpfs.h"

extern char** environ;

namespace pictavo::recorder {
namespace {

using namespace std::chrono_literals;
using recorder_test::decodeFrameRgb;
using recorder_test::probeMedia;

constexpr const char* kKilledRecordingPath = "PICTAVO_RECORD_UNTIL_KILLED";

// Polls every 20 ms against the steady clock, so a change of the system time does not move the
// limit. The condition is tested before the clock and is therefore tried at least once, even with
// a limit of zero.
bool waitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(20ms);
    }
    return true;
}

class X11RecorderCrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "needs an X session (scripts/with-x-session.sh)";
        }
        folder_ = std::filesystem::temp_directory_path() /
                  ("pictavo-recorder-crash-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        // The tmpfs object goes before the folder it was set up on, since a directory with a file
        // system mounted on it cannot be removed.
        disk_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    std::filesystem::path folder_;
    std::optional<test_files::ScopedTmpfs> disk_;
};

// The other half of the kill test: this same test program, started again with this test alone,
// records until it is killed. Run on its own it has nothing to do.
TEST(X11RecorderChild, RecordsUntilKilled) {
    const char* path = std::getenv(kKilledRecordingPath);
    if (path == nullptr || std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "the recording process of X11RecorderCrashTest";
    }
    RecordingOptions options;
    // Must match the windows the two kill tests open at (300, 300); the child learns nothing but
    // the path from its parent.
    options.area = {300, 300, 320, 240};
    options.path = path;
    options.cursor = false;
    auto recorder = Recorder::start(options);
    // Written after start() has returned, so the marker means that recording is under way.
    std::ofstream(std::string(path) + ".started") << "recording";
    // The parent kills the child at most about 3 s after seeing the marker, so 60 s is ample; if
    // the parent dies first, the child still ends by itself.
    std::this_thread::sleep_for(60s);
}

// Starts the recording process, kills it `recordedFor` after its recording started and returns
// whether it had started.
bool recordUntilKilled(const std::string& path, std::chrono::milliseconds recordedFor) {
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
        environment.emplace_back(*variable);
    }
    environment.push_back(std::string(kKilledRecordingPath) + "=" + path);
    // The pointers are taken once the list of strings is complete: another push_back could move
    // the strings and leave them dangling.
    std::vector<char*> envp;
    for (std::string& variable : environment) {
        envp.push_back(variable.data());
    }
    envp.push_back(nullptr);
    // On Linux this link names the running executable, so the child is the same build as the
    // parent.
    std::string program = "/proc/self/exe";
    std::string filter = "--gtest_filter=X11RecorderChild.RecordsUntilKilled";
    char* argv[] = {program.data(), filter.data(), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, envp.data()) != 0) {
        return false;
    }
    const bool started =
        waitFor([&] { return std::filesystem::exists(path + ".started"); }, 20000ms);
    // If the marker does not appear in 20 s, the child is still killed and reaped below, so that
    // none is left recording.
    if (started) {
        std::this_thread::sleep_for(recordedFor);
    }
    ::kill(child, SIGKILL);
    // SIGKILL cannot be caught, so the recorder has no chance to finish its file. Waiting makes
    // sure the child is gone before the caller reads that file.
    int status = 0;
    ::waitpid(child, &status, 0);
    return started;
}

TEST_F(X11RecorderCrashTest, AKilledRecordingPlaysToWithinASecondAndAHalfOfTheKill) {
    recorder_test::ColourWindow window(300, 300, 320, 240, 0x2040D0);
    // The changes keep frames from being left out as still, so the file's length can be held
    // against the time recorded.
    const recorder_test::ColourCycle changing(window, {0x2040D0, 0x20C040}, 200ms);
    const std::string path = (folder_ / "killed.mp4").string();
    ASSERT_TRUE(recordUntilKilled(path, 3s)) << "the recording process did not start";

    const auto facts = probeMedia(path);
    ASSERT_TRUE(facts.readable);
    ASSERT_NE(facts.video(), nullptr);
    // The kill comes about 3 s after the marker, so 1.5 s to 3.5 s is accepted. The upper margin
    // covers what was recorded before the marker was noticed.
    EXPECT_GE(facts.duration, 3.0 - 1.5);
    EXPECT_LE(facts.duration, 3.0 + 0.5);
    // A frame 0.3 s before the end shows that the tail of the file decodes too, not just its
    // beginning.
    const auto frame = decodeFrameRgb(path, facts.duration - 0.3);
    EXPECT_EQ(frame.size(), 320u * 240 * 3);
}

// Frames of a still screen are left out, and the encoder holds the last ones back, so the file
// may end early; but what was on the screen is in it, from the first frame.
TEST_F(X11RecorderCrashTest, AKilledRecordingOfAStillScreenPlaysWhatWasOnIt) {
    recorder_test::ColourWindow window(300, 300, 320, 240, 0x20C040);
    const std::string path = (folder_ / "still.mp4").string();
    ASSERT_TRUE(recordUntilKilled(path, 2500ms)) << "the recording process did not start";

    const auto facts = probeMedia(path);
    ASSERT_TRUE(facts.readable);
    ASSERT_NE(facts.video(), nullptr);
    EXPECT_GT(facts.video()->frames, 0);
    EXPECT_EQ(recorder_test::decodeErrors(path), "");
    const auto frame = decodeFrameRgb(path, 0.0);
    ASSERT_EQ(frame.size(), 320u * 240 * 3);
    EXPECT_TRUE(recorder_test::near(recorder_test::pixelAt(frame, 320, 160, 120),
                                    recorder_test::Rgb{0x20, 0xC0, 0x40}));
}

TEST_F(X11RecorderCrashTest, AFullDiskEndsTheRecordingWithAMessageAndKeepsAPlayableFile) {
    disk_.emplace(folder_.string(), "3m");
    if (!disk_->mounted()) {
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    }
    recorder_test::ColourWindow window(700, 300, 640, 480, 0x20C040);
    // Every frame changes: frames of a still screen are left out and would fill nothing.
    const recorder_test::ColourCycle changing(window, {0x20C040, 0x2040D0}, 20ms);
    RecordingOptions options;
    options.area = {700, 300, 640, 480};
    options.path = (folder_ / "full.mp4").string();
    options.cursor = false;
    options.rateControl = "cbr";  // filler data fills the disk whatever the picture
    // 16000 kbit/s is 2 MB a second, which fills the 3 MB disk in about 1.5 s, far inside the 15 s
    // limit below.
    options.bitrateKbps = 16000;
    auto recorder = Recorder::start(options);
    // The failure has to show while the recording runs, before stop() is called; stop() must then
    // throw the same message.
    EXPECT_TRUE(waitFor([&] { return recorder->failure().has_value(); }, 15000ms));
    const std::string expected =
        "The disk is full. What was recorded until then is kept in " + options.path + ".";
    EXPECT_EQ(recorder->failure().value_or(""), expected);
    try {
        recorder->stop();
        ADD_FAILURE() << "stop() reported no failure";
    } catch (const RecordingError& error) {
        EXPECT_EQ(error.what(), expected);
    }

    const auto facts = probeMedia(options.path);
    ASSERT_TRUE(facts.readable);
    ASSERT_NE(facts.video(), nullptr);
    EXPECT_GT(facts.duration, 0.5);
    EXPECT_EQ(decodeFrameRgb(options.path, 0.2).size(), 640u * 480 * 3);
    EXPECT_EQ(recorder_test::decodeErrors(options.path), "");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_),
                            std::filesystem::directory_iterator()),
              1)
        << "only the recording is left in the folder";
}

}  // namespace
}  // namespace pictavo::recorder
