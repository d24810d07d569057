/*
 * Turns a signal into an ordinary call on the event loop. The signal handler only writes the
 * signal's number into a socket pair; a notifier on the other end calls received(), which runs the
 * given function. The global descriptor links the two, so it is set before the handlers are
 * installed and cleared after they are removed.
 */
#include "host/termination_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <stdexcept>

#include "core/util/log.h"

namespace pictavo {

namespace {

constexpr std::array kSignals{SIGTERM, SIGINT, SIGHUP};

// A signal handler may only write to a descriptor it can find without help.
volatile sig_atomic_t gWriteEnd = -1;

void onSignal(int signal) {
    const int fd = gWriteEnd;
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signal);
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
}

}  // namespace

TerminationSignals::TerminationSignals(std::function<void(int)> handler)
    : handler_(std::move(handler)) {
    int ends[2];
    // Non-blocking, so onSignal() can't get stuck on a full socket and the read loop in received()
    // ends once nothing is left.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends) != 0) {
        throw std::runtime_error("no socket pair for the termination signals");
    }
    readEnd_ = ends[0];
    writeEnd_ = ends[1];
    gWriteEnd = writeEnd_;
    notifier_ = std::make_unique<QSocketNotifier>(readEnd_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &TerminationSignals::received);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : kSignals) {
        ::sigaction(signal, &action, nullptr);
    }
}

TerminationSignals::~TerminationSignals() {
    // The default actions come back before the descriptors close, so no later signal is written to
    // a closed one.
    for (const int signal : kSignals) {
        ::signal(signal, SIG_DFL);
    }
    gWriteEnd = -1;
    notifier_.reset();
    ::close(readEnd_);
    ::close(writeEnd_);
}

void TerminationSignals::received() {
    unsigned char byte = 0;
    while (::read(readEnd_, &byte, 1) == 1) {
        if (handled_) {
            // Follows the shell's convention: SIGTERM, 15, ends with status 143.
            qCWarning(logHost, "signal %d again while ending: ending at once", byte);
            ::_exit(128 + byte);
        }
        handled_ = true;
        qCInfo(logHost, "signal %d: ending once the recording, if any, is saved", byte);
        handler_(byte);
    }
}

}  // namespace pictavo
