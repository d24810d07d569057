#pragma once

namespace pictavo {

// Whether the desktop starts Pictavo when the user logs in. The desktop's own startup settings
// can change it behind the program's back, so it is asked each time, never remembered.
class AutostartFacility {
public:
    virtual ~AutostartFacility() = default;

    virtual bool enabled() const = 0;
    // Throws std::runtime_error, with the reason, when the change cannot be made.
    virtual void setEnabled(bool enabled) = 0;
};

}  // namespace pictavo
