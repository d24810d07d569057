#pragma once

#include <utility>

#include "core/async/task.h"

namespace pictavo {

// Starts an operation nobody waits for, as the buttons and menu items do: it runs on by itself
// and its failure is reported on stderr, never fatal.
inline void runDetached(Task<void> task) {
    std::move(task).detach();
}

}  // namespace pictavo
