#pragma once

#include <memory>
#include <utility>

#include "app/services/keyboard_layout_service.h"

namespace pictavo::testutil {

// Installs a keyboard layout for the lifetime of the guard and puts the previous one back, so a
// test never leaks its layout into the next one.
class ScopedKeyboardLayout {
public:
    explicit ScopedKeyboardLayout(std::shared_ptr<const KeyboardLayout> layout)
        : previous_(currentKeyboardLayout()) {
        installKeyboardLayout(std::move(layout));
    }
    ~ScopedKeyboardLayout() { installKeyboardLayout(std::move(previous_)); }

    ScopedKeyboardLayout(const ScopedKeyboardLayout&) = delete;
    ScopedKeyboardLayout& operator=(const ScopedKeyboardLayout&) = delete;

private:
    std::shared_ptr<const KeyboardLayout> previous_;
};

}  // namespace pictavo::testutil
