#pragma once

#include <QString>

namespace pictavo {

// The recording shortcuts as labels for the screen, each as the settings format it; an empty
// label is a shortcut that is not set.
struct RecordingShortcuts {
    QString overlay;
    QString record;
    QString pause;
    friend bool operator==(const RecordingShortcuts&, const RecordingShortcuts&) = default;
};

}  // namespace pictavo
