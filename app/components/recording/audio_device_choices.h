#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <QString>

#include "app/services/recorder_service.h"

namespace pictavo {

// The entries of one sound device drop-down: first the system's default device, which stores no
// device, then every device of one kind in the recorder's order.
class AudioDeviceChoices {
public:
    // The computer-audio devices of `all` when `outputs`, else its microphones.
    AudioDeviceChoices(const std::vector<AudioDevice>& all, bool outputs);

    bool hasDevices() const { return !devices_.empty(); }
    // "Default", or "Default (<name>)" after the first device marked as the default.
    QString defaultLabel() const;
    std::vector<QString> labels() const;
    // The entry of the stored device; the default entry when it is none or not present.
    std::size_t indexOf(const std::optional<std::string>& stored) const;
    // What choosing the entry stores.
    std::optional<std::string> valueAt(std::size_t index) const;

private:
    std::vector<AudioDevice> devices_;
};

}  // namespace pictavo
