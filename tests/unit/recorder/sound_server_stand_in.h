#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <thread>

namespace pictavo::recorder_test {

// Points libpulse of this process, and nothing else, at a server of the test's making for as
// long as it lives, then restores PULSE_SERVER as it was: the user's own sound setup is never
// touched. Two kinds: no server at all (a socket path nothing listens on), and a broken server
// that takes each connection and hangs up at once.
class SoundServerStandIn {
public:
    enum class Kind { None, HangsUp };

    SoundServerStandIn(Kind kind, const std::filesystem::path& folder);
    ~SoundServerStandIn();
    SoundServerStandIn(const SoundServerStandIn&) = delete;
    SoundServerStandIn& operator=(const SoundServerStandIn&) = delete;

    // False when the broken server could not be set up.
    bool ok() const { return ok_; }

private:
    void hangUpOnEveryone();

    std::optional<std::string> previous_;
    std::filesystem::path socketPath_;
    int listener_ = -1;
    bool ok_ = true;
    std::thread acceptor_;
};

}  // namespace pictavo::recorder_test
