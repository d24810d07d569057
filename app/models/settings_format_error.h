#pragma once

#include <stdexcept>

namespace pictavo {

// A settings value of the wrong JSON type. Reading the file turns it into the defaults.
class SettingsFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace pictavo
