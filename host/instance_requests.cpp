/*
 * Cuts a byte stream into calls and keeps count of what one client has outstanding. Bytes wait in
 * buffer_ until a frame is whole, then count as in flight until answered() takes them off, so
 * receive and answered must be paired for the limits to hold.
 */
#include "host/instance_requests.h"

#include <cstdint>
#include <stdexcept>

namespace pictavo {

QByteArray InstanceRequests::frame(const ByteBuffer& payload) {
    QByteArray bytes;
    const auto size = static_cast<std::uint32_t>(payload.size());
    // Lowest byte first whatever the machine's byte order: a payload of 300 bytes starts with 2C
    // 01 00 00.
    for (int shift = 0; shift < 32; shift += 8) {
        bytes.append(static_cast<char>((size >> shift) & 0xFF));
    }
    bytes.append(reinterpret_cast<const char*>(payload.data()),
                 static_cast<qsizetype>(payload.size()));
    return bytes;
}

std::vector<ByteBuffer> InstanceRequests::receive(const QByteArray& bytes) {
    // Tested before anything is stored: with 100 bytes buffered and 4000 in flight, 5000 more make
    // 9100, over the 8192 allowed.
    if (buffer_.size() + bytes.size() + inFlightBytes_ > kMaxUnanswered) {
        throw std::length_error("more unanswered bytes than a launch sends");
    }
    buffer_ += bytes;
    std::vector<ByteBuffer> calls;
    while (buffer_.size() >= 4) {
        std::uint32_t size = 0;
        for (int i = 0; i < 4; ++i) {
            // The step through uint8_t matters where char is signed: a byte of 0x80 or more would
            // otherwise be sign-extended and set all the higher bits.
            size |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(buffer_[i])) << (8 * i);
        }
        // Refused as soon as the size is known, before the frame's bytes arrive.
        if (size > kMaxFrame) {
            throw std::length_error("frame too large");
        }
        // An unfinished frame stays in the buffer, prefix included, and its size is read again on
        // the next receive.
        if (buffer_.size() - 4 < static_cast<qsizetype>(size)) {
            break;
        }
        if (inFlight_ == kMaxInFlight) {
            throw std::length_error("more calls at once than a launch sends");
        }
        calls.emplace_back(buffer_.begin() + 4, buffer_.begin() + 4 + size);
        buffer_.remove(0, 4 + static_cast<qsizetype>(size));
        inFlightBytes_ += static_cast<qsizetype>(size);
        ++inFlight_;
    }
    return calls;
}

// Call it once for each call, with the payload size without the 4-byte prefix, as that is what
// receive added.
void InstanceRequests::answered(std::size_t size) {
    inFlightBytes_ -= static_cast<qsizetype>(size);
    --inFlight_;
}

}  // namespace pictavo
