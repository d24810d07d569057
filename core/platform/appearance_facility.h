#pragma once

#include <functional>

namespace pictavo {

// The desktop's light or dark preference, followed live.
class AppearanceFacility {
public:
    virtual ~AppearanceFacility() = default;

    virtual bool prefersDark() const = 0;
    virtual void setChangeHandler(std::function<void()> onChange) = 0;
};

}  // namespace pictavo
