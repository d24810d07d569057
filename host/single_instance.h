#pragma once

#include <QByteArray>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QString>
#include <memory>

#include "core/channel/binary_messenger.h"

namespace pictavo {

// One Pictavo per user session. The first process listens on a local socket; a later one sends
// "activate" on "pictavo/instance" over it, so the running program comes forward, and exits.
// Messages are length-prefixed frames (a 32-bit little-endian size, then the method-codec bytes).
class SingleInstance {
public:
    static constexpr const char* kChannel = "pictavo/instance";
    // Larger frames are not Pictavo's: the connection is dropped.
    static constexpr qsizetype kMaxFrame = 64 * 1024;

    // The socket in the user's runtime folder, so that only this user can reach it.
    static QString defaultSocketPath();

    explicit SingleInstance(QString socketPath = defaultSocketPath());
    ~SingleInstance();

    // True when a running Pictavo took the request (this process should end with status 0).
    bool handOverToRunning(int timeoutMs = 3000) const;

    // Starts answering later launches: each call is handed to `messenger` on the instance channel.
    // False when the socket cannot be made (the reason is printed).
    bool listen(BinaryMessenger& messenger);

    static QByteArray frame(const ByteBuffer& payload);
    // Takes one whole frame from the front of `buffer`; none while it is incomplete. Throws
    // std::length_error for a frame larger than kMaxFrame.
    static std::optional<ByteBuffer> takeFrame(QByteArray& buffer);

private:
    void serve(QLocalSocket* socket);

    QString socketPath_;
    QLocalServer server_;
    BinaryMessenger* messenger_ = nullptr;
};

}  // namespace pictavo
