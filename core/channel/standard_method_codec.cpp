/*
 * Frames method calls and their replies as message values laid end to end in one buffer. The
 * encoders append each part with writeValue, and the decoders read the parts back in the same
 * order with a single position that readValue moves along, then require that no bytes remain.
 * Decoding a reply branches on its first byte: a success returns the result, a well-formed error
 * is thrown as PlatformError, and malformed bytes end in CodecError.
 */
#include "core/channel/standard_method_codec.h"

#include "core/channel/channel_errors.h"
#include "core/channel/standard_message_codec.h"

namespace pictavo {

namespace {

// The first byte of a reply. It is not a message type byte, although 0 and 1 also occur there as
// null and true.
constexpr std::uint8_t kSuccessEnvelope = 0;
constexpr std::uint8_t kErrorEnvelope = 1;

// readValue ignores what follows a value, so each decoder calls this after its last part. position
// is never past the end here, so the subtraction cannot wrap.
void expectEnd(std::span<const std::uint8_t> bytes, std::size_t position, std::string_view what) {
    if (position != bytes.size()) {
        throw CodecError(std::to_string(bytes.size() - position) + " bytes left over after " +
                         std::string(what) + " at byte " + std::to_string(position));
    }
}

}  // namespace

// A call to "go" with a null argument becomes 07 02 67 6F 00.
std::vector<std::uint8_t> StandardMethodCodec::encodeMethodCall(const MethodCall& call) {
    std::vector<std::uint8_t> buffer;
    StandardMessageCodec::writeValue(buffer, EncodableValue(call.method));
    StandardMessageCodec::writeValue(buffer, call.arguments);
    return buffer;
}

MethodCall StandardMethodCodec::decodeMethodCall(std::span<const std::uint8_t> bytes) {
    std::size_t position = 0;
    EncodableValue method = StandardMessageCodec::readValue(bytes, position);
    std::string* name = method.as<std::string>();
    // Tested before the argument is read, so a wrong name type is reported even when the rest is
    // damaged too.
    if (name == nullptr) {
        throw CodecError("method call: the method name is a " +
                         std::string(encodableTypeName(method.type())) + ", not a string");
    }
    EncodableValue arguments = StandardMessageCodec::readValue(bytes, position);
    expectEnd(bytes, position, "the method call");
    return MethodCall{std::move(*name), std::move(arguments)};
}

std::vector<std::uint8_t> StandardMethodCodec::encodeSuccessEnvelope(const EncodableValue& result) {
    // The braces make a vector of one element with the value 0; parentheses would take 0 as the
    // length. This byte counts towards padding: a float64 result has its type at byte 1, six
    // zeros, and its data from byte 8.
    std::vector<std::uint8_t> buffer{kSuccessEnvelope};
    StandardMessageCodec::writeValue(buffer, result);
    return buffer;
}

std::vector<std::uint8_t> StandardMethodCodec::encodeErrorEnvelope(
    std::string_view code, std::optional<std::string_view> message, const EncodableValue& details) {
    std::vector<std::uint8_t> buffer{kErrorEnvelope};
    StandardMessageCodec::writeValue(buffer, EncodableValue(code));
    // A missing message is written as null (00), which stays distinct from an empty string (07
    // 00); decodeEnvelope turns it back into an empty optional.
    StandardMessageCodec::writeValue(
        buffer, message.has_value() ? EncodableValue(*message) : EncodableValue());
    StandardMessageCodec::writeValue(buffer, details);
    return buffer;
}

std::vector<std::uint8_t> StandardMethodCodec::encodeErrorEnvelope(const PlatformError& error) {
    return encodeErrorEnvelope(error.code(), error.message(), error.details());
}

EncodableValue StandardMethodCodec::decodeEnvelope(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) {
        throw CodecError("empty reply envelope");
    }
    // Starts after the envelope byte but still passes the whole span to readValue, so that padding
    // is counted from the same origin as in the encoder.
    std::size_t position = 1;
    switch (bytes[0]) {
        case kSuccessEnvelope: {
            EncodableValue result = StandardMessageCodec::readValue(bytes, position);
            expectEnd(bytes, position, "the success envelope");
            return result;
        }
        case kErrorEnvelope: {
            EncodableValue code = StandardMessageCodec::readValue(bytes, position);
            if (!code.is<std::string>()) {
                throw CodecError("error envelope: the code is a " +
                                 std::string(encodableTypeName(code.type())) + ", not a string");
            }
            EncodableValue message = StandardMessageCodec::readValue(bytes, position);
            if (!message.isNull() && !message.is<std::string>()) {
                throw CodecError("error envelope: the message is a " +
                                 std::string(encodableTypeName(message.type())) +
                                 ", not a string or null");
            }
            EncodableValue details = StandardMessageCodec::readValue(bytes, position);
            expectEnd(bytes, position, "the error envelope");
            std::optional<std::string> text;
            if (auto* string = message.as<std::string>()) {
                text = std::move(*string);
            }
            // Thrown only once all three parts and the end have been checked, so a damaged error
            // reply surfaces as CodecError instead. The code was confirmed to be a string above,
            // which is why the pointer is dereferenced without a test.
            throw PlatformError(std::move(*code.as<std::string>()), std::move(text),
                                std::move(details));
        }
        default:
            throw CodecError("unknown reply envelope type " + std::to_string(bytes[0]));
    }
}

}  // namespace pictavo
