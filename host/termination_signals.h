#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <functional>
#include <memory>

namespace pictavo {

// SIGTERM, SIGINT and SIGHUP, handed to the event loop instead of ending the process on the
// spot, so that a running recording can finish its file first: logging out and `kill` must not
// leave a half-written video. The first signal runs the handler; a second one, for a handler
// that hangs, ends the process at once.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    // Installs the signal handlers; one instance per process.
    explicit TerminationSignals(std::function<void(int signal)> handler);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    void received();

    std::function<void(int)> handler_;
    // The pipe from the signal handler to the event loop; closed with the object.
    int readEnd_ = -1;
    int writeEnd_ = -1;
    std::unique_ptr<QSocketNotifier> notifier_;
    bool handled_ = false;
};

}  // namespace pictavo
