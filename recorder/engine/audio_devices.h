#pragma once

#include <string>
#include <vector>

namespace pictavo::recorder {

// One device the recorder can capture: an output (a sink, recorded through its monitor) or an
// input. The id is the sound server's name for it.
struct AudioDevice {
    std::string id;
    std::string name;
    bool isOutput = false;
    bool isDefault = false;

    friend bool operator==(const AudioDevice&, const AudioDevice&) = default;
};

// Every capturable device, outputs first; monitors of outputs are not listed as inputs. Throws
// RecordingError when no sound server answers.
std::vector<AudioDevice> listAudioDevices();

}  // namespace pictavo::recorder
