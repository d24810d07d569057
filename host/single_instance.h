#pragma once

#include <QByteArray>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QString>
#include <memory>
#include <string>

#include "core/channel/binary_messenger.h"
#include "host/instance_requests.h"

namespace pictavo {

// One Pictavo per user session. The first process listens on a local socket; a later one sends
// "activate" on "pictavo/instance" over it, so the running program comes forward, and exits.
// A launch with an action on its command line sends that action instead and reports the answer.
// Messages are framed as InstanceRequests says, and a connection sending more than a launch
// would is closed.
class SingleInstance {
public:
    // What became of a call handed to the running program.
    struct HandOver {
        enum class Outcome {
            // Nobody listens: this process is the only Pictavo.
            notRunning,
            done,
            // The running program answered with an error; `reason` holds its words.
            refused,
            // It took the connection but gave no well-formed answer in time.
            unanswered,
        };
        Outcome outcome = Outcome::notRunning;
        std::string reason;
    };

    static constexpr const char* kChannel = "pictavo/instance";
    // Answers a client leaves unread; past this it is not a launch of ours and is dropped.
    static constexpr qint64 kMaxUnread = 64 * 1024;

    // The socket in a folder only this user can reach: the user's runtime folder, else a private
    // folder of ours in the temporary folder, else one in the user's cache folder (when another
    // user took the temporary one's name). Empty when there is none.
    static QString defaultSocketPath();

    explicit SingleInstance(QString socketPath = defaultSocketPath());
    ~SingleInstance();

    // True when a running Pictavo took the request (this process should end with status 0).
    bool handOverToRunning(int timeoutMs = 3000) const;
    // Sends `method` to the running Pictavo and waits up to `timeoutMs` for its answer (and,
    // with `untilGone`, as long again for the program to close the connection as it ends).
    HandOver handOver(const std::string& method, int timeoutMs, bool untilGone = false) const;

    // Starts answering later launches: each call is handed to `messenger` on the instance channel.
    // False when the socket cannot be made (the reason is printed).
    bool listen(BinaryMessenger& messenger);

private:
    void serve(QLocalSocket* socket);

    QString socketPath_;
    QLocalServer server_;
    BinaryMessenger* messenger_ = nullptr;
};

}  // namespace pictavo
