#pragma once

#include <functional>
#include <vector>

#include "app/models/app_settings.h"

namespace pictavo {

// The current theme mode. Listeners hear of a change only when the value really changes.
class ThemeModeNotifier {
public:
    ThemeMode value() const { return value_; }

    void set(ThemeMode mode) {
        if (mode == value_) {
            return;
        }
        value_ = mode;
        for (const auto& listener : listeners_) {
            listener(mode);
        }
    }

    void addListener(std::function<void(ThemeMode)> listener) {
        listeners_.push_back(std::move(listener));
    }

private:
    ThemeMode value_ = ThemeMode::system;
    std::vector<std::function<void(ThemeMode)>> listeners_;
};

}  // namespace pictavo
