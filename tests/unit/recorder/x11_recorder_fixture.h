#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "recorder/engine/recorder.h"

namespace pictavo::recorder {

// A recorder test on the X session's screen, with a folder of its own for the files it records.
class X11RecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "needs an X session (scripts/with-x-session.sh)";
        }
        // A parameterised test's name ends in "/<index>": one folder, not a folder in another
        // that the clean-up would leave behind.
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(test.begin(), test.end(), '/', '-');
        folder_ = std::filesystem::temp_directory_path() /
                  ("pictavo-recorder-" + std::to_string(::getpid()) + "-" + test);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    RecordingOptions options(CaptureArea area, const std::string& name = "clip.mp4") const {
        RecordingOptions options;
        options.area = area;
        options.path = (folder_ / name).string();
        options.cursor = false;
        return options;
    }

    std::filesystem::path folder_;
};

}  // namespace pictavo::recorder
