#pragma once

#include <QEventLoop>

#include "core/async/task.h"

namespace pictavo {

// Runs the Qt event loop until the task has finished, then returns its value or rethrows its
// failure. For tests and for the few places outside any coroutine that must have a result.
template <typename T>
T blockOn(Task<T> task) {
    QEventLoop loop;
    while (!task.isDone()) {
        loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return task.takeResult();
}

}  // namespace pictavo
