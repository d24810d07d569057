#include "recorder/engine/pulse_connection.h"

#include "recorder/engine/recording_options.h"
#include "recorder/engine/sound_server_unreachable.h"

namespace pictavo::recorder {

namespace {

void onContextState(pa_context* /*context*/, void* userdata) {
    static_cast<const PulseConnection*>(userdata)->signal();
}

bool settled(pa_context_state_t state) {
    return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
}

}  // namespace

PulseConnection::PulseConnection() : mainloop_(pa_threaded_mainloop_new()) {
    const RecordingError unreachable("Pictavo can't reach the sound server.");
    if (!mainloop_) {
        throw unreachable;
    }
    context_.reset(pa_context_new(pa_threaded_mainloop_get_api(mainloop()), "Pictavo"));
    if (!context_ || pa_threaded_mainloop_start(mainloop()) < 0) {
        throw unreachable;
    }
    pa_context_state_t state = PA_CONTEXT_UNCONNECTED;
    int error = PA_OK;
    {
        const PulseLock lock(*this);
        pa_context_set_state_callback(context(), onContextState, this);
        if (pa_context_connect(context(), nullptr, PA_CONTEXT_NOFLAGS, nullptr) >= 0) {
            while (!settled(state = pa_context_get_state(context()))) {
                wait();
            }
        }
        error = pa_context_errno(context());
    }
    if (state != PA_CONTEXT_READY) {
        // The event thread must stop before the context goes; the destructor is not run.
        pa_threaded_mainloop_stop(mainloop());
        context_.reset();
        // libpulse answers "connection refused" when no address it tried had a server behind
        // it; a server that is there and fails (access, protocol, time-out) answers otherwise.
        if (error == PA_ERR_CONNECTIONREFUSED) {
            throw SoundServerUnreachable(unreachable.what());
        }
        throw unreachable;
    }
}

PulseConnection::~PulseConnection() {
    {
        const PulseLock lock(*this);
        pa_context_set_state_callback(context(), nullptr, nullptr);
        pa_context_disconnect(context());
    }
    pa_threaded_mainloop_stop(mainloop());
}

void PulseConnection::await(pa_operation* operation) const {
    if (!operation) {
        return;
    }
    while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) {
        wait();
    }
    pa_operation_unref(operation);
}

}  // namespace pictavo::recorder
