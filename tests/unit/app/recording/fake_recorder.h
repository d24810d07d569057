#pragma once

#include <algorithm>
#include <coroutine>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "core/channel/binary_messenger.h"
#include "core/channel/channel_errors.h"
#include "core/channel/method_channel.h"
#include "support/fake_facilities.h"

namespace pictavo::testing {

// The recorder's side of "pictavo/recorder": keeps every call, answers with what the test set
// per method, fails chosen methods with a PlatformError, and can hold a method's replies until
// the test releases them, as a recorder busy starting or finishing a file would.
//
// With a log, each call is also written there as "recorder.<method>" ("recorder.setClickThrough
// true|false" with its first argument), so flow tests see it among the window's steps.
class FakeRecorder {
public:
    explicit FakeRecorder(BinaryMessenger& messenger, CallLog* log = nullptr)
        : channel_(messenger, "pictavo/recorder"), log_(log) {
        replies["start"] = EncodableMap{{"width", 1920}, {"height", 1080}, {"codec", "h264"}};
        channel_.setMethodCallHandler(
            [this](MethodCall call) -> Task<EncodableValue> { return answer(std::move(call)); });
    }

    // Calls still held are answered with a failure, so that no caller waits for ever (and no
    // coroutine frame is lost); their callers must cope with the recorder going away.
    ~FakeRecorder() {
        channel_.setMethodCallHandler({});
        const std::vector<Held*> held = std::exchange(held_, {});
        for (Held* entry : held) {
            entry->released = false;
            entry->handle.resume();
        }
    }

    FakeRecorder(const FakeRecorder&) = delete;
    FakeRecorder& operator=(const FakeRecorder&) = delete;

    // From now on, answers to `method` wait for release(method).
    void hold(const std::string& method) { holding_.insert(method); }
    // Answers the oldest waiting call of `method` with what is set for it now. False when none
    // waits.
    bool release(const std::string& method) {
        const auto found = std::find_if(held_.begin(), held_.end(),
                                        [&](const auto& entry) { return entry->method == method; });
        if (found == held_.end()) {
            return false;
        }
        const std::coroutine_handle<> handle = (*found)->handle;
        held_.erase(found);
        handle.resume();  // may end the call, and with it the Held
        return true;
    }
    std::size_t waiting(const std::string& method) const {
        return static_cast<std::size_t>(
            std::count_if(held_.begin(), held_.end(),
                          [&](const auto& entry) { return entry->method == method; }));
    }

    // The methods called, in order.
    std::vector<std::string> methods() const {
        std::vector<std::string> names;
        for (const MethodCall& call : calls) {
            names.push_back(call.method);
        }
        return names;
    }
    std::vector<MethodCall> callsOf(const std::string& method) const {
        std::vector<MethodCall> found;
        std::copy_if(calls.begin(), calls.end(), std::back_inserter(found),
                     [&](const MethodCall& call) { return call.method == method; });
        return found;
    }
    std::size_t count(const std::string& method) const { return callsOf(method).size(); }

    std::vector<MethodCall> calls;
    // What each method answers; null for a method not named. "start" answers a 1080p H.264
    // recording unless a test says otherwise.
    std::map<std::string, EncodableValue> replies;
    // Methods that answer with an error instead.
    std::map<std::string, PlatformError> failures;

private:
    // A held call, living in its call's frame until that call ends.
    struct Held {
        std::string method;
        std::coroutine_handle<> handle;
        bool released = true;
    };

    struct HoldAwaiter {
        FakeRecorder& recorder;
        Held& held;

        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) {
            held.handle = handle;
            recorder.held_.push_back(&held);
        }
        bool await_resume() const noexcept { return held.released; }
    };

    Task<EncodableValue> answer(MethodCall call) {
        const std::string method = call.method;
        if (log_) {
            std::string line = "recorder." + method;
            if (method == "setClickThrough") {
                const EncodableValue* enabled = call.arguments.find("enabled");
                line += enabled && enabled->asBool().value_or(false) ? " true" : " false";
            }
            log_->push_back(line);
        }
        calls.push_back(std::move(call));
        if (holding_.contains(method)) {
            // Named, not temporaries: GCC 12 destroyed a temporary awaiter in this condition
            // twice.
            Held held{.method = method, .handle = {}, .released = true};
            HoldAwaiter awaiter{*this, held};
            const bool released = co_await awaiter;
            if (!released) {
                throw std::runtime_error("the recorder went away");  // `this` is gone
            }
        }
        if (const auto failure = failures.find(method); failure != failures.end()) {
            throw failure->second;
        }
        const auto reply = replies.find(method);
        co_return reply == replies.end() ? EncodableValue() : reply->second;
    }

    MethodChannel channel_;
    CallLog* log_;
    std::set<std::string> holding_;
    std::vector<Held*> held_;
};

}  // namespace pictavo::testing
