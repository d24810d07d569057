#include "host/single_instance.h"

#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <stdexcept>

#include "core/channel/channel_errors.h"
#include "core/channel/standard_method_codec.h"
#include "core/util/log.h"

namespace pictavo {
namespace {

Task<void> answer(QPointer<QLocalSocket> socket, BinaryMessenger& messenger, ByteBuffer call) {
    std::optional<ByteBuffer> reply;
    try {
        reply = co_await messenger.send(SingleInstance::kChannel, std::move(call));
    } catch (const std::exception& e) {
        qCWarning(logInstance, "a request from another launch failed: %s", e.what());
    }
    if (socket) {
        socket->write(SingleInstance::frame(reply.value_or(ByteBuffer{})));
        socket->flush();
    }
}

// Waits for the running program's whole reply; false when none comes in time.
bool waitForReply(QLocalSocket& socket, int timeoutMs) {
    QByteArray buffer;
    try {
        while (!SingleInstance::takeFrame(buffer)) {
            if (!socket.waitForReadyRead(timeoutMs)) {
                return false;
            }
            buffer += socket.readAll();
        }
    } catch (const std::length_error&) {
        return false;
    }
    return true;
}

}  // namespace

QString SingleInstance::defaultSocketPath() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QDir(runtime).exists()) {
        return runtime + "/pictavo-instance";
    }
    return QDir::tempPath() + QString("/pictavo-instance-%1").arg(getuid());
}

SingleInstance::SingleInstance(QString socketPath) : socketPath_(std::move(socketPath)) {
    server_.setSocketOptions(QLocalServer::UserAccessOption);
}

SingleInstance::~SingleInstance() {
    server_.close();
}

QByteArray SingleInstance::frame(const ByteBuffer& payload) {
    QByteArray bytes;
    const auto size = static_cast<std::uint32_t>(payload.size());
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.append(static_cast<char>((size >> shift) & 0xFF));
    }
    bytes.append(reinterpret_cast<const char*>(payload.data()),
                 static_cast<qsizetype>(payload.size()));
    return bytes;
}

std::optional<ByteBuffer> SingleInstance::takeFrame(QByteArray& buffer) {
    if (buffer.size() < 4) {
        return std::nullopt;
    }
    std::uint32_t size = 0;
    for (int i = 0; i < 4; ++i) {
        size |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(buffer[i])) << (8 * i);
    }
    if (size > kMaxFrame) {
        throw std::length_error("frame too large");
    }
    if (buffer.size() - 4 < static_cast<qsizetype>(size)) {
        return std::nullopt;
    }
    ByteBuffer payload(buffer.begin() + 4, buffer.begin() + 4 + size);
    buffer.remove(0, 4 + static_cast<qsizetype>(size));
    return payload;
}

bool SingleInstance::handOverToRunning(int timeoutMs) const {
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(timeoutMs)) {
        return false;
    }
    socket.write(frame(encodeMethodCall(MethodCall{"activate", EncodableValue()})));
    socket.flush();
    if (!waitForReply(socket, timeoutMs)) {
        qCWarning(logInstance, "another Pictavo is running but did not answer");
    }
    return true;
}

bool SingleInstance::listen(BinaryMessenger& messenger) {
    messenger_ = &messenger;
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
        while (QLocalSocket* socket = server_.nextPendingConnection()) {
            serve(socket);
        }
    });
    return true;
}

void SingleInstance::serve(QLocalSocket* socket) {
    QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket, buffer] {
        *buffer += socket->readAll();
        try {
            while (auto call = takeFrame(*buffer)) {
                answer(QPointer<QLocalSocket>(socket), *messenger_, std::move(*call)).detach();
            }
        } catch (const std::length_error&) {
            socket->abort();
        }
    });
}

}  // namespace pictavo
