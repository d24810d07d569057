#include "host/single_instance.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>
#include <thread>

#include "core/channel/local_messenger.h"
#include "core/channel/method_channel.h"

namespace pictavo {
namespace {

// Runs `work` on another thread while this one serves events, as a second launch would be
// another process talking to this one's event loop.
template <typename Work>
auto whileServing(Work work) {
    std::atomic<bool> done = false;
    decltype(work()) result{};
    std::thread other([&] {
        result = work();
        done = true;
    });
    while (!done) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    other.join();
    return result;
}

class SingleInstanceTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path = dir.filePath("instance");
    LocalMessenger messenger;
    MethodChannel instanceChannel{messenger, SingleInstance::kChannel};
};

TEST_F(SingleInstanceTest, ASecondLaunchActivatesTheFirst) {
    std::vector<std::string> calls;
    instanceChannel.setMethodCallHandler([&](MethodCall call) -> Task<EncodableValue> {
        calls.push_back(call.method);
        co_return EncodableValue();
    });
    SingleInstance first(path);
    ASSERT_TRUE(first.listen(messenger));
    const bool handedOver = whileServing([&] { return SingleInstance(path).handOverToRunning(); });
    EXPECT_TRUE(handedOver);
    EXPECT_EQ(calls, std::vector<std::string>{"activate"});
}

TEST_F(SingleInstanceTest, WithNobodyRunningTheLaunchGoesOn) {
    EXPECT_FALSE(SingleInstance(path).handOverToRunning(500));
}

TEST_F(SingleInstanceTest, ASocketLeftByACrashedRunIsTakenOver) {
    {
        QFile stale(path);
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    EXPECT_FALSE(SingleInstance(path).handOverToRunning(500));
    SingleInstance second(path);
    EXPECT_TRUE(second.listen(messenger));
}

TEST_F(SingleInstanceTest, ARunningProgramThatDoesNotAnswerStillKeepsItsPlace) {
    // Nobody handles the instance channel: the reply is "not implemented", which still counts.
    SingleInstance first(path);
    ASSERT_TRUE(first.listen(messenger));
    EXPECT_TRUE(whileServing([&] { return SingleInstance(path).handOverToRunning(); }));
}

TEST(SingleInstanceFrameTest, FramesAreSplitWhereverTheBytesArrive) {
    const ByteBuffer first = {1, 2, 3};
    const ByteBuffer second = {};
    QByteArray stream = SingleInstance::frame(first) + SingleInstance::frame(second);
    EXPECT_EQ(stream.left(4), QByteArray("\x03\x00\x00\x00", 4));
    QByteArray buffer;
    std::vector<ByteBuffer> frames;
    for (const char byte : stream) {
        buffer.append(byte);
        while (auto frame = SingleInstance::takeFrame(buffer)) {
            frames.push_back(*frame);
        }
    }
    EXPECT_EQ(frames, (std::vector<ByteBuffer>{first, second}));
    EXPECT_TRUE(buffer.isEmpty());
}

TEST(SingleInstanceFrameTest, AnOversizedFrameIsRefusedBeforeItArrives) {
    QByteArray buffer("\xff\xff\xff\x7f", 4);
    EXPECT_THROW(SingleInstance::takeFrame(buffer), std::length_error);
}

}  // namespace
}  // namespace pictavo
