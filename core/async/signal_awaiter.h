#pragma once

#include <QObject>

#include <coroutine>

namespace pictavo {

// `co_await nextSignal(reply, &QNetworkReply::finished)` suspends until the object emits that
// signal once; the signal's arguments are dropped (read what is needed from the object).
//
// The coroutine resumes inside the emission, so it must not delete the sender there (use
// deleteLater). The connection belongs to the awaiter: should the waiting frame be destroyed
// first, nothing resumes it later. A sender destroyed before it emits never resumes the waiter.
template <typename Sender, typename Signal>
class SignalAwaiter {
public:
    SignalAwaiter(Sender* sender, Signal signal) : sender_(sender), signal_(signal) {}
    SignalAwaiter(const SignalAwaiter&) = delete;
    SignalAwaiter& operator=(const SignalAwaiter&) = delete;
    ~SignalAwaiter() { QObject::disconnect(connection_); }

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> awaiting) {
        connection_ = QObject::connect(
            sender_, signal_, sender_, [awaiting] { awaiting.resume(); }, Qt::SingleShotConnection);
    }
    void await_resume() const noexcept {}

private:
    Sender* sender_;
    Signal signal_;
    QMetaObject::Connection connection_;
};

template <typename Sender, typename Signal>
SignalAwaiter<Sender, Signal> nextSignal(Sender* sender, Signal signal) {
    return SignalAwaiter<Sender, Signal>(sender, signal);
}

}  // namespace pictavo
