/*
 * Turns the user's choice of sound devices into names of sources the sound server can record from.
 * Each lookup starts one asynchronous query under a PulseLock and waits on the connection, while
 * the callback fills a Lookup on the caller's stack and signals that connection. The results are
 * then judged: a device that doesn't fit ends in a RecordingError, the others are paired with the
 * message to show if recording from them fails later.
 */
#include "recorder/engine/sound_source_names.h"

#include "recorder/engine/recording_options.h"

namespace pictavo::recorder {

namespace {

// What one introspection query found; filled on the event thread.
struct Lookup {
    explicit Lookup(const PulseConnection& c) : connection(&c) {}
    const PulseConnection* connection;
    bool found = false;
    bool isMonitor = false;
    std::string source;
};

void onServerInfo(pa_context* /*context*/, const pa_server_info* info, void* userdata) {
    auto* lookup = static_cast<Lookup*>(userdata);
    if (info && info->default_source_name) {
        lookup->found = true;
        lookup->source = info->default_source_name;
    }
    // Signals even when nothing was found, since the caller is waiting for the query to end either
    // way.
    lookup->connection->signal();
}

// PulseAudio calls this with eol 0 for the sink, then once more with a positive eol and no info;
// an unknown name gives a negative eol instead. So `found` stays false unless a sink arrived.
void onSink(pa_context* /*context*/, const pa_sink_info* info, int eol, void* userdata) {
    auto* lookup = static_cast<Lookup*>(userdata);
    if (eol == 0 && info && info->monitor_source_name) {
        lookup->found = true;
        lookup->source = info->monitor_source_name;
    }
    lookup->connection->signal();
}

void onSource(pa_context* /*context*/, const pa_source_info* info, int eol, void* userdata) {
    auto* lookup = static_cast<Lookup*>(userdata);
    if (eol == 0 && info) {
        lookup->found = true;
        lookup->isMonitor = info->monitor_of_sink != PA_INVALID_INDEX;
        // Copied, because PulseAudio's info is valid only during the callback.
        lookup->source = info->name;
    }
    lookup->connection->signal();
}

// The callback writes through the lookup's address, so the lookup has to stay in place until
// await() returns.
Lookup defaultSource(const PulseConnection& connection) {
    Lookup lookup(connection);
    const PulseLock lock(connection);
    connection.await(pa_context_get_server_info(connection.context(), onServerInfo, &lookup));
    return lookup;
}

Lookup sinkNamed(const PulseConnection& connection, const std::string& name) {
    Lookup lookup(connection);
    const PulseLock lock(connection);
    connection.await(
        pa_context_get_sink_info_by_name(connection.context(), name.c_str(), onSink, &lookup));
    return lookup;
}

Lookup sourceNamed(const PulseConnection& connection, const std::string& name) {
    Lookup lookup(connection);
    const PulseLock lock(connection);
    connection.await(
        pa_context_get_source_info_by_name(connection.context(), name.c_str(), onSource, &lookup));
    return lookup;
}

ChosenSource systemAudio(const PulseConnection& connection, const std::string& device) {
    if (device.empty()) {
        // The server resolves this special name itself, so no query is made here and a missing
        // output shows only when it is recorded from.
        return {"@DEFAULT_MONITOR@", "Pictavo found no sound output to record."};
    }
    const std::string gone = "The sound output \"" + device + "\" is no longer available.";
    const Lookup sink = sinkNamed(connection, device);
    if (!sink.found) {
        throw RecordingError(gone);
    }
    return {sink.source, gone};
}

ChosenSource microphone(const PulseConnection& connection, const std::string& device) {
    if (device.empty()) {
        // Without any input the server names an output's monitor as the default source.
        const std::string none = "No microphone was found.";
        const Lookup fallback = defaultSource(connection);
        // The server info gives only a name, so a second query tells whether it is a monitor; a
        // failed first one passes through as not found.
        const Lookup source = fallback.found ? sourceNamed(connection, fallback.source) : fallback;
        if (!source.found || source.isMonitor) {
            throw RecordingError(none);
        }
        return {source.source, none};
    }
    const std::string gone = "The microphone \"" + device + "\" is no longer available.";
    const Lookup source = sourceNamed(connection, device);
    if (!source.found) {
        throw RecordingError(gone);
    }
    return {source.source, gone};
}

}  // namespace

std::vector<ChosenSource> resolveSoundSources(const PulseConnection& connection,
                                              const AudioTrack::Sources& sources) {
    std::vector<ChosenSource> chosen;
    if (sources.systemAudio) {
        chosen.push_back(systemAudio(connection, sources.systemAudioDevice));
    }
    if (sources.microphone) {
        chosen.push_back(microphone(connection, sources.microphoneDevice));
    }
    return chosen;
}

}  // namespace pictavo::recorder
