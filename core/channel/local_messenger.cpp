/*
 * Delivers each message by looking up its channel name in a map and awaiting the handler found
 * there.
 */
#include "core/channel/local_messenger.h"

namespace pictavo {

Task<std::optional<ByteBuffer>> LocalMessenger::send(std::string channel, ByteBuffer message) {
    const auto found = handlers_.find(channel);
    if (found == handlers_.end()) {
        co_return std::nullopt;
    }
    // A copy: the handler may replace itself while it runs.
    const BinaryMessageHandler handler = found->second;
    // The handler copy lives in this coroutine's frame, so it stays alive until the awaited reply
    // has arrived.
    co_return co_await handler(std::move(message));
}

void LocalMessenger::setMessageHandler(std::string channel, BinaryMessageHandler handler) {
    if (handler) {
        handlers_.insert_or_assign(std::move(channel), std::move(handler));
    } else {
        handlers_.erase(channel);
    }
}

}  // namespace pictavo
