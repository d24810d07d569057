#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/channel/encodable_value.h"

namespace pictavo {

class PlatformError;

// One call on a method channel: the method's name and its argument (null when there is none).
struct MethodCall {
    std::string method;
    EncodableValue arguments;

    friend bool operator==(const MethodCall& a, const MethodCall& b) = default;
};

// The standard method codec, on top of StandardMessageCodec. Every part is a message value
// written into one buffer, so padding is counted from the start of the whole call or envelope.
//
//   call:            the method name (a string value), then the argument (a value)
//   success reply:   the byte 0, then the result (a value)
//   error reply:     the byte 1, the code (a string value), the message (a string value or
//                    null), the details (a value)
//
// An empty reply means "not implemented"; the channel layer turns it into MissingPluginError
// before it asks this codec. Everything else that is shorter, longer or of an unknown kind is a
// CodecError.
class StandardMethodCodec {
public:
    static std::vector<std::uint8_t> encodeMethodCall(const MethodCall& call);
    // Throws CodecError unless the bytes are exactly a string value and one more value.
    static MethodCall decodeMethodCall(std::span<const std::uint8_t> bytes);

    static std::vector<std::uint8_t> encodeSuccessEnvelope(const EncodableValue& result);
    static std::vector<std::uint8_t> encodeErrorEnvelope(
        std::string_view code, std::optional<std::string_view> message = std::nullopt,
        const EncodableValue& details = EncodableValue());
    static std::vector<std::uint8_t> encodeErrorEnvelope(const PlatformError& error);

    // The result of a success envelope. Throws PlatformError for a well-formed error envelope
    // and CodecError for anything else, the empty envelope included.
    static EncodableValue decodeEnvelope(std::span<const std::uint8_t> bytes);
};

// The same operations as free functions, for call sites that read better without the class.
inline std::vector<std::uint8_t> encodeMethodCall(const MethodCall& call) {
    return StandardMethodCodec::encodeMethodCall(call);
}
inline MethodCall decodeMethodCall(std::span<const std::uint8_t> bytes) {
    return StandardMethodCodec::decodeMethodCall(bytes);
}
inline std::vector<std::uint8_t> encodeSuccessEnvelope(const EncodableValue& result) {
    return StandardMethodCodec::encodeSuccessEnvelope(result);
}
inline std::vector<std::uint8_t> encodeErrorEnvelope(
    std::string_view code, std::optional<std::string_view> message = std::nullopt,
    const EncodableValue& details = EncodableValue()) {
    return StandardMethodCodec::encodeErrorEnvelope(code, message, details);
}
inline std::vector<std::uint8_t> encodeErrorEnvelope(const PlatformError& error) {
    return StandardMethodCodec::encodeErrorEnvelope(error);
}
inline EncodableValue decodeEnvelope(std::span<const std::uint8_t> bytes) {
    return StandardMethodCodec::decodeEnvelope(bytes);
}

}  // namespace pictavo
