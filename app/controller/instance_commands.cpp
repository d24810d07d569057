/*
 * Serves the requests of another launch by running the controller's capture and recording flows.
 * An action passes three gates in order: its name is known, start-up is complete, and nothing in
 * the current state refuses it. A gate that fails throws a PlatformError carrying the reason, and
 * only then would a flow be started. Bringing the window forward skips the gates after the first
 * look at the name.
 */
#include "app/controller/instance_commands.h"

#include <algorithm>
#include <array>

#include "app/controller/app_controller.h"
#include "app/controller/run_detached.h"
#include "core/channel/channel_errors.h"

namespace pictavo {

using namespace std::chrono_literals;

namespace {

constexpr std::array<const char*, 6> kActions = {"capture", "recordArea", "recordScreen",
                                                 "stop",    "quick",      "quit"};

// The comparison is by content, as one side is a std::string; case matters.
bool isAction(const std::string& method) {
    return std::find(kActions.begin(), kActions.end(), method) != kActions.end();
}

// The flows ignore a request they cannot serve; a launch on the command line is told why.
std::optional<std::string> whyNoCapture(const AppController& app) {
    // View::overlay is no obstacle: from there "quick" closes the overlay and "capture" reuses the
    // screen it froze.
    if (app.state().busy || app.view() == View::capture) {
        return "a capture is already open";
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> InstanceCommands::refusal(const std::string& method) const {
    const bool recording = app_.recording().active();
    if (method == "stop") {
        if (!recording) {
            return "nothing is being recorded";
        }
        return std::nullopt;
    }
    // A plain screenshot needs no recorder, so unlike the actions below it is not refused for the
    // lack of one.
    if (method == "capture") {
        if (recording) {
            return "a recording is running";
        }
        return whyNoCapture(app_);
    }
    if (method == "quick" || method == "recordArea" || method == "recordScreen") {
        if (!app_.recorderAvailable()) {
            return "screen recording is not available here";
        }
        if (recording) {
            return method == "quick" ? "a recording is running" : "a recording is already running";
        }
        return whyNoCapture(app_);
    }
    // "quit" ends up here and is accepted in whatever state the application is.
    return std::nullopt;
}

Task<EncodableValue> InstanceCommands::answer(MethodCall call) {
    if (call.method == "activate") {
        activate();
        co_return EncodableValue();
    }
    // Checked before the wait, so a mistyped action is answered at once and not after up to 20
    // seconds.
    if (!isAction(call.method)) {
        throw PlatformError(kUnknownMethod, "Pictavo does not know \"" + call.method + "\"");
    }
    const AliveGuard::Watch alive = alive_.watch();
    const bool started = co_await untilStarted();
    // untilStarted() returns false both when the owner is gone and when time ran out. Looking at
    // `alive` first tells the two apart and keeps refusal() from reading a destroyed controller.
    if (!alive) {
        throw PlatformError(kRefused, "Pictavo is quitting");
    }
    if (!started) {
        throw PlatformError(kRefused, "Pictavo has not finished starting");
    }
    // Asked after the wait, since the state may have changed while start-up was running.
    if (const std::optional<std::string> reason = refusal(call.method)) {
        throw PlatformError(kRefused, *reason);
    }
    co_await perform(call.method);
    co_return EncodableValue();
}

void InstanceCommands::activate() {
    if (app_.windowVisible()) {
        runDetached(app_.dependencies().facilities.window.focus());
    } else {
        runDetached(app_.openWindow(View::home));
    }
}

Task<bool> InstanceCommands::untilStarted() {
    const AliveGuard::Watch alive = alive_.watch();
    Scheduler& scheduler = app_.dependencies().facilities.scheduler;
    const std::chrono::milliseconds deadline = scheduler.now() + kStartUpWait;
    // Start-up is short and has no signal of its own; a look every 50 ms is cheap.
    while (!app_.isBootstrapped() && scheduler.now() < deadline) {
        co_await delay(scheduler, 50ms);
        // Must come before the loop condition is evaluated again, because that reads app_.
        if (!alive) {
            co_return false;
        }
    }
    // Read once more because the loop also ends at the deadline; a start-up that completed during
    // the last 50 ms still counts.
    co_return app_.isBootstrapped();
}

// `method` is a reference used by a coroutine, so the string has to live until the task ends;
// answer() keeps it in its own `call`. Apart from "stop", the branches only set a flow going, so
// the reply does not wait for a capture or recording to finish.
Task<void> InstanceCommands::perform(const std::string& method) {
    if (method == "capture") {
        app_.capture().captureRegion();
    } else if (method == "recordArea") {
        runDetached(app_.recording().recordScreen());
    } else if (method == "recordScreen") {
        runDetached(app_.recording().recordFullScreen());
    } else if (method == "quick") {
        app_.capture().quickOverlayShortcutPressed();
    } else if (method == "stop") {
        // Answered once the file is finished, so that a script can use it right away.
        co_await app_.recording().stopRunning();
    } else if (method == "quit") {
        quitTimer_ = app_.dependencies().facilities.scheduler.callAfter(
            0ms, [this] { runDetached(app_.quit()); });
    }
}

}  // namespace pictavo
