#pragma once

#include <functional>

namespace pictavo {

// The switch "Start Pictavo when I log in" as a screen gets it. It is not one of the settings:
// the desktop holds it, and its own startup settings may change it, so a screen reads it when
// it is built and shows what a change left behind.
struct StartAtLogin {
    // Whether the desktop starts Pictavo now.
    bool enabled = false;
    // Asks for the change and answers whether the desktop starts Pictavo afterwards (a failure
    // leaves it as it was and has been told to the user). None: the switch does nothing.
    std::function<bool(bool enabled)> change;
};

}  // namespace pictavo
