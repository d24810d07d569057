/*
 * Lets a launch hand its request to a Pictavo that already runs, over a local socket in a per-user
 * folder. The launch side connects, writes one framed method call and blocks for the framed reply,
 * which it sorts into an outcome. The running side accepts connections, passes their calls to the
 * messenger and writes the replies back. Handing over comes before listening: listening may delete
 * the socket file, which is right only once nobody has answered on it.
 */
#include "host/single_instance.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <cerrno>
#include <optional>
#include <stdexcept>
#include <vector>

#include "core/channel/channel_errors.h"
#include "core/channel/standard_method_codec.h"
#include "core/util/log.h"

namespace pictavo {
namespace {

// One client's connection, shared by the calls being answered on it.
struct Connection {
    // Becomes null when the socket is deleted, while a suspended answer may still hold this
    // struct.
    QPointer<QLocalSocket> socket;
    InstanceRequests requests;
};

// Runs detached, so the connection and the call are taken by value to survive the suspension; the
// messenger must outlive it.
Task<void> answer(std::shared_ptr<Connection> connection, BinaryMessenger& messenger,
                  ByteBuffer call) {
    const std::size_t size = call.size();
    std::optional<ByteBuffer> reply;
    try {
        reply = co_await messenger.send(SingleInstance::kChannel, std::move(call));
    } catch (const std::exception& e) {
        qCWarning(logInstance, "a request from another launch failed: %s", e.what());
    }
    // Reported after a failure or a disconnect too, so the call's bytes do not stay counted as
    // pending.
    connection->requests.answered(size);
    QLocalSocket* socket = connection->socket;
    if (socket == nullptr) {
        co_return;
    }
    // A failed or unhandled call still gets an empty frame, so the launch need not wait out its
    // timeout.
    socket->write(InstanceRequests::frame(reply.value_or(ByteBuffer{})));
    if (socket->bytesToWrite() > SingleInstance::kMaxUnread) {
        qCWarning(logInstance, "closing a connection that does not read its answers");
        socket->abort();
        co_return;
    }
    socket->flush();
}

// Waits for the running program's whole reply; none when it does not come in time.
std::optional<ByteBuffer> waitForReply(QLocalSocket& socket, int timeoutMs) {
    InstanceRequests reply;
    try {
        std::vector<ByteBuffer> replies;
        // Partial replies collect in `reply` between rounds. The timeout bounds each wait for more
        // bytes, not the whole reply.
        while ((replies = reply.receive(socket.readAll())).empty()) {
            if (!socket.waitForReadyRead(timeoutMs)) {
                return std::nullopt;
            }
        }
        return std::move(replies.front());
    } catch (const std::length_error&) {
        return std::nullopt;
    }
}

// `path` as a folder that only this user can use: made when missing, refused when it is a link,
// not a folder, or someone else's.
bool isPrivateFolder(const QString& path) {
    const QByteArray name = QFile::encodeName(path);
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST) {
        return false;
    }
    struct stat info {};
    // lstat describes a link itself, where stat would describe the folder it points to.
    if (::lstat(name.constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::getuid()) {
        return false;
    }
    // Mode 0755 leaves 055 under the mask, so it is tightened to 0700; 0700 leaves 0 and needs no
    // change.
    return (info.st_mode & 077) == 0 || ::chmod(name.constData(), 0700) == 0;
}

}  // namespace

// Launches meet only if they compute the same path, so the choice rests on the environment and the
// user id. Empty when no folder qualifies.
QString SingleInstance::defaultSocketPath() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists()) {
        return runtime + "/pictavo-instance";
    }
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cache.isEmpty()) {
        cache = QDir::homePath() + "/.cache";
    }
    const QString folders[] = {QDir::tempPath() + QString("/pictavo-%1").arg(::getuid()),
                               cache + "/pictavo"};
    for (const QString& folder : folders) {
        // mkpath makes just the parent; the last folder is left to isPrivateFolder, which creates
        // it with mode 0700.
        if (QDir().mkpath(QFileInfo(folder).path()) && isPrivateFolder(folder)) {
            return folder + "/instance";
        }
    }
    return {};
}

SingleInstance::SingleInstance(QString socketPath) : socketPath_(std::move(socketPath)) {
    server_.setSocketOptions(QLocalServer::UserAccessOption);
}

SingleInstance::~SingleInstance() {
    server_.close();
}

// A program that is there but silent still counts as running, so no second one starts beside it.
bool SingleInstance::handOverToRunning(int timeoutMs) const {
    const HandOver result = handOver("activate", timeoutMs);
    if (result.outcome == HandOver::Outcome::unanswered) {
        qCWarning(logInstance, "another Pictavo is running but did not answer");
    }
    return result.outcome != HandOver::Outcome::notRunning;
}

SingleInstance::HandOver SingleInstance::handOver(const std::string& method, int timeoutMs,
                                                  bool untilGone) const {
    using Outcome = HandOver::Outcome;
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    // A socket file left by a crashed run refuses the connection and ends here too.
    if (!socket.waitForConnected(timeoutMs)) {
        return {Outcome::notRunning, {}};
    }
    socket.write(InstanceRequests::frame(encodeMethodCall(MethodCall{method, EncodableValue()})));
    socket.flush();
    const std::optional<ByteBuffer> reply = waitForReply(socket, timeoutMs);
    if (!reply) {
        return {Outcome::unanswered, "the running Pictavo did not answer"};
    }
    try {
        // Decoded only for what it throws: an error envelope arrives as PlatformError.
        decodeEnvelope(*reply);
    } catch (const PlatformError& e) {
        return {Outcome::refused, e.message().value_or(e.code())};
    } catch (const CodecError&) {
        // An empty reply too: the program has no handler for the channel (yet).
        return {Outcome::unanswered, "the running Pictavo did not take the request"};
    }
    // The other process's end closes the connection. The outcome stays `done` even if that takes
    // longer than the timeout.
    if (untilGone && socket.state() == QLocalSocket::ConnectedState) {
        socket.waitForDisconnected(timeoutMs);
    }
    return {Outcome::done, {}};
}

bool SingleInstance::listen(BinaryMessenger& messenger) {
    // Set before listening because serve's callbacks use it; not owned.
    messenger_ = &messenger;
    if (socketPath_.isEmpty()) {
        qCWarning(logInstance,
                  "no private folder for the instance socket: later launches will "
                  "start another Pictavo");
        return false;
    }
    if (!server_.listen(socketPath_)) {
        // Nobody answered handOverToRunning, so a socket file left here is from a crashed run.
        QLocalServer::removeServer(socketPath_);
        if (!server_.listen(socketPath_)) {
            qCWarning(logInstance, "cannot listen on %s: %s", qPrintable(socketPath_),
                      qPrintable(server_.errorString()));
            return false;
        }
    }
    QObject::connect(&server_, &QLocalServer::newConnection, [this] {
        // One signal may stand for several waiting connections, so the queue is drained.
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            serve(socket);
        }
    });
    return true;
}

void SingleInstance::serve(QLocalSocket* socket) {
    // The server owns the socket, so without this closed ones would pile up until the server goes.
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    auto connection = std::make_shared<Connection>();
    connection->socket = socket;
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket, connection] {
        try {
            for (ByteBuffer& call : connection->requests.receive(socket->readAll())) {
                // Calls are not awaited in turn, so replies go out as they finish.
                answer(connection, *messenger_, std::move(call)).detach();
            }
        } catch (const std::length_error& e) {
            qCWarning(logInstance, "closing a connection that sent too much: %s", e.what());
            socket->abort();
        }
    });
}

}  // namespace pictavo
