/*
 * Tests how a second launch hands its request over a local socket to the program already running,
 * how that program limits what a client may send, and where the socket is placed. A listening
 * SingleInstance passes incoming calls to a LocalMessenger, where a MethodChannel handler plays
 * the running program, and the answer goes back over the connection. Listener and handler need the
 * test thread's event loop, so a launch that waits for an answer runs on a second thread while the
 * test serves events. InstanceRequests, which splits the byte stream into calls and counts the
 * unanswered ones, is also tested without a socket.
 */
#include "host/single_instance.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <optional>
#include <thread>

#include "core/channel/local_messenger.h"
#include "core/channel/method_channel.h"
#include "core/channel/standard_method_codec.h"
#include "support/scoped_env.h"

namespace pictavo {
namespace {

// Runs `work` on another thread while this one serves events, as a second launch would be
// another process talking to this one's event loop.
template <typename Work>
auto whileServing(Work work) {
    // Atomic because the other thread sets it while this one polls it. The result needs no such
    // care: it is written before the flag and returned after join().
    std::atomic<bool> done = false;
    // The result type of `work` must be default-constructible and assignable. `work` must not
    // throw, as an exception leaving a std::thread ends the process.
    decltype(work()) result{};
    std::thread other([&] {
        result = work();
        done = true;
    });
    while (!done) {
        // Returns as soon as no events are left, after about 10 ms at most, so the end of the work
        // is noticed quickly.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    other.join();
    return result;
}

class SingleInstanceTest : public ::testing::Test {
protected:
    // A fresh folder for each test, so no socket from elsewhere is in the way. The order of the
    // members matters: the path is made from the folder, and the channel is built on the
    // messenger.
    QTemporaryDir dir;
    QString path = dir.filePath("instance");
    LocalMessenger messenger;
    MethodChannel instanceChannel{messenger, SingleInstance::kChannel};
};

TEST_F(SingleInstanceTest, ASecondLaunchActivatesTheFirst) {
    std::vector<std::string> calls;
    instanceChannel.setMethodCallHandler([&](MethodCall call) -> Task<EncodableValue> {
        // Needs no lock: the handler runs on the test thread, from within processEvents.
        calls.push_back(call.method);
        co_return EncodableValue();
    });
    SingleInstance first(path);
    ASSERT_TRUE(first.listen(messenger));
    // The launch makes its own SingleInstance on the same path, as a separate process would.
    const bool handedOver = whileServing([&] { return SingleInstance(path).handOverToRunning(); });
    EXPECT_TRUE(handedOver);
    EXPECT_EQ(calls, std::vector<std::string>{"activate"});
}

TEST_F(SingleInstanceTest, WithNobodyRunningTheLaunchGoesOn) {
    // False tells the launch that nobody took its request, so it may start up itself.
    EXPECT_FALSE(SingleInstance(path).handOverToRunning(500));
}

TEST_F(SingleInstanceTest, ASocketLeftByACrashedRunIsTakenOver) {
    {
        // A plain file stands in for the leftover socket. Nobody answers on it, yet a socket
        // cannot be bound while the name is taken, so listen() has to clear it away first.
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

TEST_F(SingleInstanceTest, AnActionsAnswerComesBackToTheLaunch) {
    instanceChannel.setMethodCallHandler([&](MethodCall call) -> Task<EncodableValue> {
        if (call.method == "stop") {
            // Thrown errors travel back as the answer: the launch sees the outcome refused, with
            // the message as its reason.
            throw PlatformError("refused", "nothing is being recorded");
        }
        if (call.method == "quick") {
            // With no message given, the reason falls back to the code, as the last case in the
            // table expects.
            throw PlatformError("refused");
        }
        co_return EncodableValue();
    });
    SingleInstance first(path);
    ASSERT_TRUE(first.listen(messenger));
    using Outcome = SingleInstance::HandOver::Outcome;
    struct Case {
        std::string method;
        Outcome outcome;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"capture", Outcome::done, ""},
        {"stop", Outcome::refused, "nothing is being recorded"},
        // An error without a message still says something.
        {"quick", Outcome::refused, "refused"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        const SingleInstance::HandOver result =
            whileServing([&] { return SingleInstance(path).handOver(c.method, 3000); });
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.reason, c.reason);
    }
    // With no listener at the path the outcome is notRunning, which the launch can tell from a
    // program that is there and does not answer.
    EXPECT_EQ(SingleInstance(dir.filePath("nobody")).handOver("capture", 500).outcome,
              Outcome::notRunning);
}

TEST_F(SingleInstanceTest, AProgramThatGivesNoAnswerIsReported) {
    // Nobody handles the channel yet: an empty reply.
    SingleInstance first(path);
    ASSERT_TRUE(first.listen(messenger));
    const SingleInstance::HandOver result =
        whileServing([&] { return SingleInstance(path).handOver("capture", 3000); });
    // handOverToRunning() counts the same silence as success, because it only asks whether a
    // program is there. Here a certain action was wanted, so the launch must learn that it was not
    // taken.
    EXPECT_EQ(result.outcome, SingleInstance::HandOver::Outcome::unanswered);
    EXPECT_EQ(result.reason, "the running Pictavo did not take the request");
}

TEST_F(SingleInstanceTest, UntilGoneWaitsForTheProgramToCloseTheConnection) {
    // Held in an optional so that it can be destroyed in mid-test, which plays the end of the
    // running program.
    std::optional<SingleInstance> first(path);
    bool quitting = false;
    instanceChannel.setMethodCallHandler([&](MethodCall) -> Task<EncodableValue> {
        quitting = true;
        co_return EncodableValue();
    });
    ASSERT_TRUE(first->listen(messenger));
    // Atomic because the launch's thread sets it. `quitting` can be a plain bool, as the handler
    // runs on this thread.
    std::atomic<bool> returned = false;
    std::thread launch([&] {
        // The last argument makes the call wait beyond the answer, until the connection closes or
        // the time is up.
        SingleInstance(path).handOver("quit", 5000, true);
        returned = true;
    });
    QElapsedTimer waited;
    waited.start();
    while (!quitting && waited.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    ASSERT_TRUE(quitting);
    // These rounds let the answer go out and reach the launch. A handOver that returned on the
    // answer alone would be caught by the check that follows.
    for (int i = 0; i < 30; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    EXPECT_FALSE(returned) << "returned while the program still runs";
    // The program ends, and its connections with it.
    first.reset();
    // Comes after the reset because nothing serves events during join(): the closed connection is
    // what lets the launch go before its time is up.
    launch.join();
    EXPECT_TRUE(returned);
}

TEST(InstanceRequestsTest, FramesAreSplitWhereverTheBytesArrive) {
    const ByteBuffer first = {1, 2, 3};
    const ByteBuffer second = {};
    // A frame is a four-byte length, lowest byte first, and then the payload. {1, 2, 3} becomes 03
    // 00 00 00 01 02 03 and the empty call 00 00 00 00, 11 bytes in all.
    const QByteArray stream = InstanceRequests::frame(first) + InstanceRequests::frame(second);
    // The length 4 is passed because the text holds zero bytes, at which it would otherwise end.
    EXPECT_EQ(stream.left(4), QByteArray("\x03\x00\x00\x00", 4));
    InstanceRequests requests;
    std::vector<ByteBuffer> calls;
    // One byte at a time covers a split at any place, inside a length as well as inside a payload.
    // The empty call has to come out with the last byte of its length, as no payload follows to
    // trigger it.
    for (const char byte : stream) {
        for (ByteBuffer& call : requests.receive(QByteArray(1, byte))) {
            calls.push_back(std::move(call));
        }
    }
    EXPECT_EQ(calls, (std::vector<ByteBuffer>{first, second}));
}

TEST(InstanceRequestsTest, AClientSendingMoreThanALaunchIsRefused) {
    const QByteArray call = InstanceRequests::frame(ByteBuffer(100, 7));
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // The first two cases send nothing but a length: 01 10 00 00 is 4097 and ff ff ff 7f is
    // 2147483647. They must be refused on the announcement, before any payload is waited for. The
    // third holds calls that would each pass alone, and the last is zeros, which read as empty
    // frames.
    const std::vector<Case> cases = {
        {"a frame announced larger than a call", QByteArray("\x01\x10\x00\x00", 4)},
        {"a huge frame announced", QByteArray("\xff\xff\xff\x7f", 4)},
        {"more calls at once than a launch makes",
         call.repeated(InstanceRequests::kMaxInFlight + 1)},
        {"a stream of bytes", QByteArray(InstanceRequests::kMaxUnanswered + 1, '\0')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new one for each case, so that nothing counted in one case adds to the next.
        InstanceRequests requests;
        EXPECT_THROW(requests.receive(c.bytes), std::length_error);
    }
}

TEST(InstanceRequestsTest, AnsweredCallsMakeRoomForMore) {
    const ByteBuffer payload(3000, 1);
    const QByteArray call = InstanceRequests::frame(payload);
    InstanceRequests requests;
    EXPECT_EQ(requests.receive(call + call).size(), 2u);
    // Tried on a copy, so that the original keeps its two unanswered calls for the steps below.
    EXPECT_THROW(InstanceRequests(requests).receive(call), std::length_error)
        << "6000 bytes unanswered and 3004 more";
    // Takes the size of the payload, 3000, without the four bytes of length in front of it.
    requests.answered(payload.size());
    requests.answered(payload.size());
    // Ten rounds carry 30000 bytes, far more than was refused at once above. They pass only if
    // answering a call really gives back its room.
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(requests.receive(call).size(), 1u);
        requests.answered(payload.size());
    }
}

class SingleInstanceBoundsTest : public SingleInstanceTest {
protected:
    void SetUp() override {
        instanceChannel.setMethodCallHandler([&](MethodCall call) -> Task<EncodableValue> {
            ++calls;
            // The answer repeats the method name, so a client can ask for long answers by sending
            // a long name.
            co_return EncodableValue(call.method);
        });
        ASSERT_TRUE(first.listen(messenger));
    }

    // Sends `bytes` from a client that never reads; true when the program closed the connection.
    bool closedAfterSending(const QByteArray& bytes) {
        QLocalSocket client;
        client.connectToServer(path);
        EXPECT_TRUE(client.waitForConnected(2000));
        client.write(bytes);
        QElapsedTimer waited;
        waited.start();
        // One thread plays both sides: waitForBytesWritten pushes the client's bytes out, and
        // processEvents lets the listener read them and perhaps hang up. A connection still open
        // after 3 seconds gives false.
        while (client.state() == QLocalSocket::ConnectedState && waited.elapsed() < 3000) {
            client.waitForBytesWritten(10);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        return client.state() != QLocalSocket::ConnectedState;
    }

    int calls = 0;
    // A member of the derived class, so it is destroyed before the messenger in the base class
    // that it listens with.
    SingleInstance first{path};
};

TEST_F(SingleInstanceBoundsTest, AClientSendingTooMuchIsClosedAndLaterLaunchesStillWork) {
    const QByteArray call = InstanceRequests::frame(encodeMethodCall(MethodCall{"x", {}}));
    // The first four bytes, read as a length, are 0x78787878, so the very first frame is already
    // far too large.
    EXPECT_TRUE(closedAfterSending(QByteArray(1 << 20, 'x')));
    // Here the calls are well formed and small, and it is their number at once that is too much.
    EXPECT_TRUE(closedAfterSending(call.repeated(1000)));
    // Some calls of the burst may have been handled before the connection was closed, so the count
    // starts again for the launch that follows.
    calls = 0;
    EXPECT_TRUE(whileServing([&] { return SingleInstance(path).handOverToRunning(); }));
    EXPECT_EQ(calls, 1);
}

TEST_F(SingleInstanceBoundsTest, AClientThatNeverReadsItsAnswersIsClosed) {
    // A plain socket: Qt's would read the answers into its own buffer behind the test's back.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(fd, 0);
    const auto closeFd = qScopeGuard([fd] { ::close(fd); });
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // The name must be strictly shorter than the array, so that one of the zeros set above is left
    // to end it.
    ASSERT_LT(static_cast<std::size_t>(name.size()), sizeof address.sun_path);
    std::copy(name.begin(), name.end(), address.sun_path);
    ASSERT_EQ(::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // Each call is small enough to pass and answered in turn; the answers pile up unread.
    const QByteArray call =
        InstanceRequests::frame(encodeMethodCall(MethodCall{std::string(3000, 'a'), {}}));
    QElapsedTimer waited;
    waited.start();
    bool closed = false;
    int sent = 0;
    while (!closed && waited.elapsed() < 10000) {
        // A blocking send could wait forever, as the listener is served by this same thread.
        // MSG_NOSIGNAL turns writing to a closed connection into an error instead of a signal that
        // ends the test.
        const ssize_t n = ::send(fd, call.constData(), static_cast<std::size_t>(call.size()),
                                 MSG_NOSIGNAL | MSG_DONTWAIT);
        // EAGAIN means that the socket's buffer is full while the connection still stands. Other
        // errors count as closed.
        closed = n < 0 && errno != EAGAIN;
        sent += n > 0 ? 1 : 0;
        // One call at a time, answered before the next, as a patient client would send them.
        while (!closed && calls < sent && waited.elapsed() < 10000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    EXPECT_TRUE(closed) << sent << " calls sent";
    // The answers hold over 3000 bytes each, so they may not pile up beyond about 3 MB before the
    // client is cut off.
    EXPECT_LT(sent, 1000);
}

// The socket's place when the desktop sets no runtime folder.
class InstanceSocketPathTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        // The temporary folder is made here but the cache folder is not, so the fallback path has
        // to work without it being there.
        ASSERT_TRUE(QDir().mkpath(root.filePath("tmp")));
    }

    // The user id is part of the name: for user 1000 the folder is tmp/pictavo-1000.
    QString ours() const { return root.filePath("tmp/pictavo-%1").arg(::getuid()); }

    // Must come before the variables below, whose values are made from it.
    QTemporaryDir root;
    const testing::ScopedEnv runtime{"XDG_RUNTIME_DIR", std::nullopt};
    const testing::ScopedEnv tmp{"TMPDIR", QFile::encodeName(root.filePath("tmp")).toStdString()};
    const testing::ScopedEnv cache{"XDG_CACHE_HOME",
                                   QFile::encodeName(root.filePath("cache")).toStdString()};
};

TEST_F(InstanceSocketPathTest, APrivateFolderIsMadeInTheTemporaryFolder) {
    EXPECT_EQ(SingleInstance::defaultSocketPath(), ours() + "/instance");
    struct stat info {};
    // lstat does not follow links, so this proves that the path is a real folder and not a link to
    // one.
    ASSERT_EQ(::lstat(QFile::encodeName(ours()).constData(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(InstanceSocketPathTest, AFolderTakenBySomeoneElseIsNotUsed) {
    const QString cacheSocket = root.filePath("cache/pictavo/instance");
    struct Case {
        const char* name;
        // Returns void because the ASSERT macros used in the cases can only return from a function
        // without a result.
        std::function<void()> squat;
    };
    const std::vector<Case> cases = {
        {"another user's folder",
         [&] {
             ASSERT_TRUE(QDir().mkpath(ours()));
             // Linux lets only a privileged process give a folder to another user, so this case
             // needs such rights.
             ASSERT_EQ(::chown(QFile::encodeName(ours()).constData(), ::getuid() + 4242, 0), 0);
         }},
        {"a link to a folder of theirs",
         [&] {
             ASSERT_TRUE(QDir().mkpath(root.filePath("theirs")));
             ASSERT_EQ(::symlink(QFile::encodeName(root.filePath("theirs")).constData(),
                                 QFile::encodeName(ours()).constData()),
                       0);
         }},
        {"a file", [&] { QFile(ours()).open(QIODevice::WriteOnly); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Occupies the name before the path is worked out. Afterwards unlink removes a link or a
        // file and rmdir a folder; the one that does not fit fails without effect, and the name is
        // free for the next case.
        c.squat();
        EXPECT_EQ(SingleInstance::defaultSocketPath(), cacheSocket);
        ::unlink(QFile::encodeName(ours()).constData());
        ::rmdir(QFile::encodeName(ours()).constData());
    }
    // And the fallback still serves a second launch.
    LocalMessenger messenger;
    SingleInstance first(cacheSocket);
    ASSERT_TRUE(first.listen(messenger));
    EXPECT_TRUE(whileServing([&] { return SingleInstance(cacheSocket).handOverToRunning(); }));
}

TEST_F(InstanceSocketPathTest, AnOpenFolderOfOursIsClosedToOthers) {
    ASSERT_TRUE(QDir().mkpath(ours()));
    // Set explicitly, as the mode that mkpath gives depends on the umask.
    ASSERT_EQ(::chmod(QFile::encodeName(ours()).constData(), 0777), 0);
    // The folder belongs to this user, so it is kept and its mode cut from 0777 to 0700, where a
    // folder of another user is passed over for the cache.
    EXPECT_EQ(SingleInstance::defaultSocketPath(), ours() + "/instance");
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(ours()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

}  // namespace
}  // namespace pictavo
