/*
 * Turns a duration into clock text by integer division, with negative durations shown as "00:00".
 */
#include "app/recording/recording_time.h"

#include <algorithm>

namespace pictavo {

namespace {

QString twoDigits(long long value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

}  // namespace

QString formatRecordingTime(std::chrono::milliseconds elapsed) {
    const long long seconds = std::max<long long>(0, elapsed.count() / 1000);
    if (seconds < 3600) {
        return twoDigits(seconds / 60) + ':' + twoDigits(seconds % 60);
    }
    // 3723 s gives 3723 / 3600 = 1, 62 % 60 = 2 and 3723 % 60 = 3.
    return QString::number(seconds / 3600) + ':' + twoDigits(seconds / 60 % 60) + ':' +
           twoDigits(seconds % 60);
}

}  // namespace pictavo
