#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "core/channel/encodable_value.h"

namespace pictavo {

// The standard message codec: one EncodableValue to bytes and back, byte for byte the format
// both sides of every channel speak. A value is a type byte and its data, little-endian:
//
//   0 null   1 true   2 false   3 int32 (4 bytes)   4 int64 (8 bytes)
//   6 float64 (padding to a multiple of 8, then 8 bytes)
//   7 string (size, UTF-8 bytes)
//   8 uint8 list, 9 int32 list, 10 int64 list, 11 float64 list, 14 float32 list
//     (size, padding to a multiple of the element size, the elements)
//   12 list (size, each value)   13 map (size, key and value of each entry)
//
// Padding is counted from the start of the whole buffer (for the method codec, the start of the
// call or envelope, not of the value) and written as zero bytes; the decoder skips padding
// without looking at it. A size is one byte below 254, else 254 and a uint16, else 255 and a
// uint32. An int64 that fits in 32 bits is written as int32.
//
// Decoding trusts nothing: truncated data, bytes left over, an unknown type byte (5 included), a
// size that runs past the end, a string that is not UTF-8 or nesting deeper than kMaxDepth all
// throw CodecError. Claimed sizes are checked against the bytes that remain before anything is
// allocated, so a short message can never make the decoder reserve gigabytes.
class StandardMessageCodec {
public:
    // Lists and maps may be nested this deep (a list of 256 nested lists is fine, 257 is not),
    // so a hostile message cannot overflow the stack of the recursive decoder.
    static constexpr std::size_t kMaxDepth = 256;

    // Throws CodecError for a value that cannot be encoded: a string that is not valid UTF-8, a
    // size beyond 32 bits, nesting deeper than kMaxDepth.
    static std::vector<std::uint8_t> encode(const EncodableValue& value);
    // Exactly one value, with no bytes left over.
    static EncodableValue decode(std::span<const std::uint8_t> bytes);

    // Building blocks for formats that put several values in one buffer (the method codec):
    // appends a value to `buffer`, with padding counted from the start of `buffer`.
    static void writeValue(std::vector<std::uint8_t>& buffer, const EncodableValue& value);
    // Reads one value that starts at `position`, with padding counted from the start of `bytes`,
    // and moves `position` past it. Bytes after the value are left alone.
    static EncodableValue readValue(std::span<const std::uint8_t> bytes, std::size_t& position);

    // Strict UTF-8 (RFC 3629): no overlong forms, no surrogates, nothing above U+10FFFF.
    static bool isValidUtf8(std::string_view text);
};

}  // namespace pictavo
