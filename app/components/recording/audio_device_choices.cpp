/*
 * Maps between the rows of a device list and the device ids that get stored. The constructor keeps
 * the devices of one direction in their given order, and row 0 stands for the default, so device n
 * sits at row n + 1. labels, indexOf and valueAt all rely on that shift.
 */
#include "app/components/recording/audio_device_choices.h"

#include <algorithm>

namespace pictavo {

AudioDeviceChoices::AudioDeviceChoices(const std::vector<AudioDevice>& all, bool outputs) {
    std::copy_if(all.begin(), all.end(), std::back_inserter(devices_),
                 [outputs](const AudioDevice& device) { return device.isOutput == outputs; });
}

QString AudioDeviceChoices::defaultLabel() const {
    const auto marked = std::find_if(devices_.begin(), devices_.end(),
                                     [](const AudioDevice& device) { return device.isDefault; });
    if (marked == devices_.end()) {
        return QStringLiteral("Default");
    }
    return QStringLiteral("Default (%1)").arg(QString::fromStdString(marked->deviceName));
}

std::vector<QString> AudioDeviceChoices::labels() const {
    std::vector<QString> labels{defaultLabel()};
    for (const AudioDevice& device : devices_) {
        labels.push_back(QString::fromStdString(device.deviceName));
    }
    return labels;
}

// With devices a and b, a stored b gives 2, and valueAt(2) gives b back. An id not in the list
// falls back to 0.
std::size_t AudioDeviceChoices::indexOf(const std::optional<std::string>& stored) const {
    if (!stored) {
        return 0;
    }
    const auto found =
        std::find_if(devices_.begin(), devices_.end(),
                     [&stored](const AudioDevice& device) { return device.id == *stored; });
    return found == devices_.end() ? 0 : static_cast<std::size_t>(found - devices_.begin()) + 1;
}

std::optional<std::string> AudioDeviceChoices::valueAt(std::size_t index) const {
    // Row 0 and rows past the end both yield no device.
    if (index == 0 || index > devices_.size()) {
        return std::nullopt;
    }
    return devices_[index - 1].id;
}

}  // namespace pictavo
