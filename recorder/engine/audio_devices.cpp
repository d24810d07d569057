/*
 * Asks the PulseAudio server for its default devices, its sinks and its sources, and joins the
 * answers into one list. The three requests run one after another under the connection's lock, and
 * their callbacks fill a shared Listing. Each callback signals the connection, on which
 * listAudioDevices() waits.
 */
#include "recorder/engine/audio_devices.h"

#include "recorder/engine/pulse_connection.h"

namespace pictavo::recorder {

namespace {

struct Listing {
    const PulseConnection* connection = nullptr;
    std::string defaultSink;
    std::string defaultSource;
    std::vector<AudioDevice> outputs;
    std::vector<AudioDevice> inputs;
};

// Falls back to the server's name when the description is null or empty, so a device still has
// something to show.
std::string describe(const char* description, const char* name) {
    return description && *description ? description : name;
}

void onServerInfo(pa_context* /*context*/, const pa_server_info* info, void* userdata) {
    auto* listing = static_cast<Listing*>(userdata);
    // Null info means the request failed; the defaults then stay empty and no named device is
    // marked as default.
    if (info) {
        listing->defaultSink = info->default_sink_name ? info->default_sink_name : "";
        listing->defaultSource = info->default_source_name ? info->default_source_name : "";
    }
    listing->connection->signal();
}

void onSink(pa_context* /*context*/, const pa_sink_info* info, int eol, void* userdata) {
    auto* listing = static_cast<Listing*>(userdata);
    // Called once for each sink with eol 0, then once more without an entry, eol being positive at
    // the end and negative on failure.
    if (eol == 0 && info) {
        listing->outputs.push_back({info->name, describe(info->description, info->name), true,
                                    listing->defaultSink == info->name});
    }
    listing->connection->signal();
}

void onSource(pa_context* /*context*/, const pa_source_info* info, int eol, void* userdata) {
    auto* listing = static_cast<Listing*>(userdata);
    // A monitor is an output's sound, offered through the output itself.
    if (eol == 0 && info && info->monitor_of_sink == PA_INVALID_INDEX) {
        listing->inputs.push_back({info->name, describe(info->description, info->name), false,
                                   listing->defaultSource == info->name});
    }
    listing->connection->signal();
}

}  // namespace

std::vector<AudioDevice> listAudioDevices() {
    const PulseConnection connection;
    Listing listing;
    listing.connection = &connection;
    {
        const PulseLock lock(connection);
        pa_context* const context = connection.context();
        // Must come first: onSink() and onSource() compare each name with the defaults stored
        // here.
        connection.await(pa_context_get_server_info(context, onServerInfo, &listing));
        connection.await(pa_context_get_sink_info_list(context, onSink, &listing));
        connection.await(pa_context_get_source_info_list(context, onSource, &listing));
    }
    std::vector<AudioDevice> devices = std::move(listing.outputs);
    devices.insert(devices.end(), listing.inputs.begin(), listing.inputs.end());
    return devices;
}

}  // namespace pictavo::recorder
