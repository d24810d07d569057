#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <unordered_map>
#include <utility>

namespace pictavo {

// Pending one-shot callbacks ordered by due time, then by the order they were added, so two
// timers due at the same moment fire in the order they were set.
class TimerQueue {
public:
    using Callback = std::function<void()>;
    using Id = std::uint64_t;

    Id add(std::chrono::milliseconds due, Callback callback);
    void cancel(Id id);

    std::optional<std::chrono::milliseconds> nextDue() const;
    // Takes out the earliest entry due at or before `time`, if any.
    std::optional<std::pair<std::chrono::milliseconds, Callback>> popDue(
        std::chrono::milliseconds time);
    std::size_t size() const { return entries_.size(); }

    // Called after the earliest due time may have changed (an add or a cancel).
    void setOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

private:
    using Key = std::pair<std::chrono::milliseconds, Id>;
    std::map<Key, Callback> entries_;
    std::unordered_map<Id, std::chrono::milliseconds> dueOf_;
    Id nextId_ = 1;
    std::function<void()> onChange_;
};

}  // namespace pictavo
