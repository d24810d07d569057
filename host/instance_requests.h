#pragma once

#include <QByteArray>
#include <cstddef>
#include <vector>

#include "core/channel/binary_messenger.h"

namespace pictavo {

// What one connection to the instance socket has sent: the length-prefixed frames (a 32-bit
// little-endian size, then the method-codec bytes) cut out of the byte stream, and the bounds
// that keep one client from growing the program. A later launch sends one small call and waits
// for its answer; anything sending more than that is not a launch of ours.
class InstanceRequests {
public:
    // One call, whole.
    static constexpr qsizetype kMaxFrame = 4 * 1024;
    // Bytes received and not answered yet: the unfinished frame and the calls being answered.
    static constexpr qsizetype kMaxUnanswered = 8 * 1024;
    // Calls being answered at once.
    static constexpr int kMaxInFlight = 4;

    static QByteArray frame(const ByteBuffer& payload);

    // Takes in `bytes` and answers the calls they complete, each now counted as in flight.
    // Throws std::length_error when the client went past a bound (close the connection then).
    std::vector<ByteBuffer> receive(const QByteArray& bytes);

    // A call of `size` bytes that receive gave has been answered.
    void answered(std::size_t size);

private:
    QByteArray buffer_;
    qsizetype inFlightBytes_ = 0;
    int inFlight_ = 0;
};

}  // namespace pictavo
