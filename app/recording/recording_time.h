#pragma once

#include <QString>
#include <chrono>

namespace pictavo {

// The elapsed time of a recording as the controls bar shows it: "00:07", "59:59", then with
// hours and no leading zero, "1:02:03". Whole seconds, rounded down.
QString formatRecordingTime(std::chrono::milliseconds elapsed);

}  // namespace pictavo
