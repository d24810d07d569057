/*
 * Two maps describe the same pending timers: one sorted by due time and id, whose first element is
 * the next to fire, and one from id to due time, which lets a cancel rebuild the sorted key from
 * the id alone.
 */
#include "core/async/timer_queue.h"

namespace pictavo {

TimerQueue::Id TimerQueue::add(std::chrono::milliseconds due, Callback callback) {
    const Id id = nextId_++;
    entries_.emplace(Key{due, id}, std::move(callback));
    dueOf_.emplace(id, due);
    if (onChange_) {
        onChange_();
    }
    return id;
}

void TimerQueue::cancel(Id id) {
    const auto found = dueOf_.find(id);
    if (found == dueOf_.end()) {
        return;
    }
    entries_.erase(Key{found->second, id});
    dueOf_.erase(found);
    if (onChange_) {
        onChange_();
    }
}

std::optional<std::chrono::milliseconds> TimerQueue::nextDue() const {
    if (entries_.empty()) {
        return std::nullopt;
    }
    return entries_.begin()->first.first;
}

std::optional<std::pair<std::chrono::milliseconds, TimerQueue::Callback>> TimerQueue::popDue(
    std::chrono::milliseconds time) {
    if (entries_.empty() || entries_.begin()->first.first > time) {
        return std::nullopt;
    }
    // Extracting the node allows the callback to be moved out. onChange_ is not called on this
    // path.
    auto node = entries_.extract(entries_.begin());
    dueOf_.erase(node.key().second);
    return std::pair{node.key().first, std::move(node.mapped())};
}

}  // namespace pictavo
