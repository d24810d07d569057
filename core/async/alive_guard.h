#pragma once

#include <memory>

namespace pictavo {

// Coroutines of an object can be suspended when the object goes away: a detached operation
// resumes later from a timer or a reply. The object holds an AliveGuard; each of its coroutines
// takes a watch before its first wait and returns at once, touching nothing, when the watch says
// the object is gone.
class AliveGuard {
public:
    class Watch {
    public:
        explicit operator bool() const { return !token_.expired(); }

    private:
        friend class AliveGuard;
        explicit Watch(std::weak_ptr<const bool> token) : token_(std::move(token)) {}

        std::weak_ptr<const bool> token_;
    };

    AliveGuard() = default;
    // The guard stands for one object: a copy would outlive it.
    AliveGuard(const AliveGuard&) = delete;
    AliveGuard& operator=(const AliveGuard&) = delete;

    Watch watch() const { return Watch(token_); }

private:
    std::shared_ptr<const bool> token_ = std::make_shared<const bool>(true);
};

}  // namespace pictavo
