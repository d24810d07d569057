/*
 * Keeps one shared layout behind a mutex and lets callers read or replace it. A reader takes its
 * own shared pointer under the lock and then uses the layout without it, so a replaced layout
 * lives until its last reader lets go.
 */
#include "app/services/keyboard_layout_service.h"

#include <mutex>
#include <utility>

namespace pictavo {
namespace {

// Letters and digits as a US layout types them; nothing else.
class FallbackKeyboardLayout final : public KeyboardLayout {
public:
    std::optional<std::string> keyText(PhysicalKey key) const override {
        if (!key.isKeyboard()) {
            return std::nullopt;
        }
        const auto id = key.usageId();
        if (id >= 0x04 && id <= 0x1D) {
            return std::string(1, static_cast<char>('a' + (id - 0x04)));
        }
        if (id >= 0x1E && id <= 0x26) {
            return std::string(1, static_cast<char>('1' + (id - 0x1E)));
        }
        // Zero comes after nine in the usage ids, so the sum above cannot cover it: 0x26 gives '1'
        // + 8 = '9', but 0x27 would give ':'.
        if (id == 0x27) {
            return std::string("0");
        }
        return std::nullopt;
    }
};

class KeyboardLayoutService {
public:
    std::shared_ptr<const KeyboardLayout> current() const {
        std::lock_guard lock(mutex_);
        return current_;
    }

    void install(std::shared_ptr<const KeyboardLayout> layout) {
        auto next = layout ? std::move(layout) : fallback_;
        std::lock_guard lock(mutex_);
        current_.swap(next);
        // The previous layout is released after the lock, when `next` goes out of scope.
    }

private:
    mutable std::mutex mutex_;
    // Must stay declared before current_, which is initialised from it; members are initialised in
    // declaration order.
    const std::shared_ptr<const KeyboardLayout> fallback_ =
        std::make_shared<const FallbackKeyboardLayout>();
    std::shared_ptr<const KeyboardLayout> current_ = fallback_;
};

KeyboardLayoutService& service() {
    // Built on the first call, which C++ makes safe when several threads arrive at once.
    static KeyboardLayoutService instance;
    return instance;
}

}  // namespace

std::shared_ptr<const KeyboardLayout> currentKeyboardLayout() {
    return service().current();
}

void installKeyboardLayout(std::shared_ptr<const KeyboardLayout> layout) {
    service().install(std::move(layout));
}

}  // namespace pictavo
