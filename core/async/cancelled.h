#pragma once

#include <stdexcept>

namespace pictavo {

// Thrown when the user called an operation off (closed a dialog, pressed Escape during a
// countdown). It travels to the awaiting caller like a failure, but nobody reports it as one.
class Cancelled : public std::runtime_error {
public:
    Cancelled() : std::runtime_error("cancelled") {}
};

}  // namespace pictavo
