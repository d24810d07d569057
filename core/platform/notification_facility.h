#pragma once

#include <string>

namespace pictavo {

// Desktop notifications: short messages that stay readable after the window hides.
class NotificationFacility {
public:
    virtual ~NotificationFacility() = default;

    // Shows the message; failing quietly where the desktop has no notification service.
    virtual void notify(const std::string& title, const std::string& body) = 0;
};

}  // namespace pictavo
