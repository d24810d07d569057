#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/async/task.h"

namespace pictavo {

using ByteBuffer = std::vector<std::uint8_t>;

// Answers one encoded message with encoded reply bytes. An empty reply means "not implemented".
using BinaryMessageHandler = std::function<Task<ByteBuffer>(ByteBuffer message)>;

// Carries encoded messages between the two sides of a channel, by channel name.
class BinaryMessenger {
public:
    virtual ~BinaryMessenger() = default;

    // The reply bytes, or nothing when no handler listens on the channel.
    virtual Task<std::optional<ByteBuffer>> send(std::string channel, ByteBuffer message) = 0;
    // An empty handler stops listening.
    virtual void setMessageHandler(std::string channel, BinaryMessageHandler handler) = 0;
};

}  // namespace pictavo
