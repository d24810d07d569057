/*
 * Points libpulse at a Unix socket in the given folder by way of PULSE_SERVER, then puts the
 * variable back. For the broken server the constructor binds and listens before the acceptor
 * thread starts, and the destructor ends that thread before it closes the socket they share.
 */
#include "sound_server_stand_in.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace pictavo::recorder_test {

SoundServerStandIn::SoundServerStandIn(Kind kind, const std::filesystem::path& folder)
    : socketPath_(folder / (kind == Kind::None ? "no-server" : "hangs-up")) {
    if (const char* value = std::getenv("PULSE_SERVER")) {
        // Copied into a string, since setenv below may invalidate the pointer getenv returned.
        previous_ = value;
    }
    ::setenv("PULSE_SERVER", ("unix:" + socketPath_.string()).c_str(), 1);
    if (kind == Kind::None) {
        return;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = socketPath_.string();
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // Strictly less leaves room for the terminating null that memcpy copies along.
    ok_ = listener_ >= 0 && path.size() < sizeof(address.sun_path);
    if (ok_) {
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        ok_ =
            ::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0 &&
            ::listen(listener_, 8) == 0;
    }
    if (ok_) {
        acceptor_ = std::thread([this] { hangUpOnEveryone(); });
    }
}

SoundServerStandIn::~SoundServerStandIn() {
    if (listener_ >= 0) {
        // Wakes the acceptor out of accept() with an error, which ends it.
        ::shutdown(listener_, SHUT_RDWR);
    }
    if (acceptor_.joinable()) {
        // Joined before the close, so accept4 cannot run on a reused descriptor number.
        acceptor_.join();
    }
    if (listener_ >= 0) {
        ::close(listener_);
        // With an error code, remove does not throw out of the destructor.
        std::error_code ignored;
        std::filesystem::remove(socketPath_, ignored);
    }
    if (previous_) {
        ::setenv("PULSE_SERVER", previous_->c_str(), 1);
    } else {
        ::unsetenv("PULSE_SERVER");
    }
}

void SoundServerStandIn::hangUpOnEveryone() {
    for (;;) {
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            return;
        }
        ::close(client);
    }
}

}  // namespace pictavo::recorder_test
