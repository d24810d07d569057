#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <QString>

namespace pictavo {

// One entry of a recording setting's drop-down: the stored value and what the list shows.
template <class T>
struct Choice {
    T value;
    QString label;
};

template <class T>
std::vector<QString> choiceLabels(const std::vector<Choice<T>>& choices) {
    std::vector<QString> labels;
    for (const Choice<T>& choice : choices) {
        labels.push_back(choice.label);
    }
    return labels;
}

// The entry that holds `value`; `fallback` for a value the list does not offer.
template <class T>
std::size_t choiceIndex(const std::vector<Choice<T>>& choices, const T& value,
                        std::size_t fallback = 0) {
    const auto found =
        std::find_if(choices.begin(), choices.end(),
                     [&value](const Choice<T>& choice) { return choice.value == value; });
    return found == choices.end() ? fallback : static_cast<std::size_t>(found - choices.begin());
}

namespace recording_choices {

const std::vector<Choice<std::int64_t>>& resolutions();
const std::vector<Choice<std::int64_t>>& frameRates();
const std::vector<Choice<std::string>>& encoders();
const std::vector<Choice<std::string>>& rateControls();
// Starts with "Auto", which also stands for any stored bitrate not in the list.
const std::vector<Choice<std::int64_t>>& bitrates();
const std::vector<Choice<std::int64_t>>& keyframeIntervals();
const std::vector<Choice<std::int64_t>>& countdowns();
const std::vector<Choice<bool>>& recordHotKeyStarts();
const std::vector<Choice<bool>>& whileRecording();

// kbps as Mbps with at least one decimal: "2.5 Mbps", "8.0 Mbps".
QString bitrateLabel(std::int64_t kbps);

}  // namespace recording_choices
}  // namespace pictavo
