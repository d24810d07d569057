#pragma once

#include <map>

#include "core/channel/binary_messenger.h"

namespace pictavo {

// Both sides in one process. Messages still travel as bytes, so neither side ever holds the
// other's objects.
class LocalMessenger : public BinaryMessenger {
public:
    Task<std::optional<ByteBuffer>> send(std::string channel, ByteBuffer message) override;
    void setMessageHandler(std::string channel, BinaryMessageHandler handler) override;

private:
    std::map<std::string, BinaryMessageHandler, std::less<>> handlers_;
};

}  // namespace pictavo
