#pragma once

#include <pulse/pulseaudio.h>

#include <functional>
#include <memory>

namespace pictavo::recorder {

// A connection to the sound server with its own event thread (libpulse's threaded main loop).
// Every call into libpulse on it must hold a PulseLock; callbacks run on the event thread with
// the lock already held. Throws SoundServerUnreachable when there is no server to connect to,
// RecordingError when one is there but the connection fails.
class PulseConnection {
public:
    PulseConnection();
    ~PulseConnection();
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    pa_threaded_mainloop* mainloop() const { return mainloop_.get(); }
    pa_context* context() const { return context_.get(); }

    // Wakes whoever waits in wait(); for callbacks.
    void signal() const { pa_threaded_mainloop_signal(mainloop(), 0); }
    // Releases the lock until signal(); the caller holds a PulseLock.
    void wait() const { pa_threaded_mainloop_wait(mainloop()); }
    // Waits, with the lock held, until the operation has run its callback; takes ownership.
    void await(pa_operation* operation) const;

private:
    struct MainloopFree {
        void operator()(pa_threaded_mainloop* m) const { pa_threaded_mainloop_free(m); }
    };
    struct ContextUnref {
        void operator()(pa_context* c) const { pa_context_unref(c); }
    };

    std::unique_ptr<pa_threaded_mainloop, MainloopFree> mainloop_;
    std::unique_ptr<pa_context, ContextUnref> context_;
};

class PulseLock {
public:
    explicit PulseLock(const PulseConnection& connection) : mainloop_(connection.mainloop()) {
        pa_threaded_mainloop_lock(mainloop_);
    }
    ~PulseLock() { pa_threaded_mainloop_unlock(mainloop_); }
    PulseLock(const PulseLock&) = delete;
    PulseLock& operator=(const PulseLock&) = delete;

private:
    pa_threaded_mainloop* mainloop_;
};

}  // namespace pictavo::recorder
