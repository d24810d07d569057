#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "core/async/alive_guard.h"
#include "core/async/scheduler.h"
#include "core/async/task.h"
#include "core/channel/encodable_value.h"
#include "core/channel/standard_method_codec.h"

namespace pictavo {

class AppController;

// What another launch of Pictavo asks on "pictavo/instance": "activate" brings the window
// forward, and the command line's actions ("capture", "recordArea", "recordScreen", "stop",
// "quick", "quit") run the flows the tray and the shortcuts run. An action that cannot run now
// is answered with an error reply whose message is the reason, which the launch prints; a method
// nobody knows gets an error reply too.
class InstanceCommands {
public:
    // The error codes of the replies.
    static constexpr const char* kRefused = "refused";
    static constexpr const char* kUnknownMethod = "unknown-method";
    // An action that arrives during start-up waits this long for it to complete.
    static constexpr std::chrono::milliseconds kStartUpWait{20000};

    // `app` owns the commands and outlives them.
    explicit InstanceCommands(AppController& app) : app_(app) {}
    InstanceCommands(const InstanceCommands&) = delete;
    InstanceCommands& operator=(const InstanceCommands&) = delete;

    Task<EncodableValue> answer(MethodCall call);

private:
    // Why `method` cannot run now; none when it can (or is not an action).
    std::optional<std::string> refusal(const std::string& method) const;
    void activate();
    // True once start-up is complete; false when it did not complete in time.
    Task<bool> untilStarted();
    Task<void> perform(const std::string& method);

    AppController& app_;
    // The quit waits for the next turn of the event loop, so that its answer goes out first.
    TimerHandle quitTimer_;
    AliveGuard alive_;
};

}  // namespace pictavo
