/*
 * Checks the process services the host gets from Qt: reading environment variables, handing free
 * memory back and ending the program with a status. The environment tests share one variable and
 * unset it when done. The exit tests each run in a child process, where the status given to exit
 * has to travel through QCoreApplication::exec to std::exit and so to the parent.
 */
#include "host/linux/qt_process_facility.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <cstdlib>
#include <memory>
#include <vector>

namespace pictavo {
namespace {

TEST(QtProcessFacilityTest, ReadsTheEnvironment) {
    QtProcessFacility process;
    qputenv("PICTAVO_PROCESS_TEST", "value with spaces");
    EXPECT_EQ(process.environmentVariable("PICTAVO_PROCESS_TEST"), "value with spaces");
    // Set but empty is not the same as unset: the first gives an empty string, the second nullopt.
    qputenv("PICTAVO_PROCESS_TEST", "");
    EXPECT_EQ(process.environmentVariable("PICTAVO_PROCESS_TEST"), "");
    qunsetenv("PICTAVO_PROCESS_TEST");
    EXPECT_EQ(process.environmentVariable("PICTAVO_PROCESS_TEST"), std::nullopt);
    EXPECT_EQ(process.environmentVariable(""), std::nullopt);
}

TEST(QtProcessFacilityTest, KeepsTheBytesOfAValue) {
    QtProcessFacility process;
    qputenv("PICTAVO_PROCESS_TEST", QByteArray("caf\xE9\xFF", 5));  // not UTF-8
    EXPECT_EQ(process.environmentVariable("PICTAVO_PROCESS_TEST"), std::string("caf\xE9\xFF", 5));
    qunsetenv("PICTAVO_PROCESS_TEST");
}

TEST(QtProcessFacilityTest, ReleasesFreeMemory) {
    QtProcessFacility process;
    {
        std::vector<std::unique_ptr<char[]>> blocks;
        // 64 blocks of 64 KiB make 4 MiB, freed at the closing brace so that there is something to
        // release.
        for (int i = 0; i < 64; ++i) {
            blocks.push_back(std::make_unique<char[]>(64 * 1024));
        }
    }
    process.releaseFreeMemory();  // nothing to see but that it returns
}

// exit ends QCoreApplication::exec, so each case runs in a child process of its own.
class QtProcessFacilityExitTest : public ::testing::Test {
protected:
    // In this style the child runs the test binary anew up to the death test, instead of going on
    // from a bare fork that carries over only one thread.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(QtProcessFacilityExitTest, EndsTheMainLoopWithTheStatus) {
    EXPECT_EXIT(
        {
            QtProcessFacility process;
            QTimer::singleShot(0, [&] { process.exit(7); });
            std::exit(QCoreApplication::exec());
        },
        testing::ExitedWithCode(7), "");
}

TEST_F(QtProcessFacilityExitTest, EndsTheMainLoopFromANestedLoop) {
    EXPECT_EXIT(
        {
            QtProcessFacility process;
            QTimer::singleShot(0, [&] {
                // Stands for an open dialog: exit is called two loops deep, and both have to
                // return before the status gets out.
                QEventLoop dialog;
                QTimer::singleShot(0, [&] { process.exit(3); });
                dialog.exec();
            });
            std::exit(QCoreApplication::exec());
        },
        testing::ExitedWithCode(3), "");
}

TEST_F(QtProcessFacilityExitTest, BeforeTheMainLoopRunsItEndsAtOnce) {
    EXPECT_EXIT(
        {
            QtProcessFacility process;
            process.exit(5);
            bool ranOn = false;
            QTimer::singleShot(1000, [&] { ranOn = true; });
            const int status = QCoreApplication::exec();
            std::exit(ranOn ? 99 : status);
        },
        testing::ExitedWithCode(5), "");
}

}  // namespace
}  // namespace pictavo
