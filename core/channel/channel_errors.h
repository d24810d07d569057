#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/channel/encodable_value.h"

namespace pictavo {

// The other side answered a method call with an error reply: a code, an optional message and
// details. what() reads "PlatformError(code, message)", with "null" for a missing message.
// Copies share the fields, so copying the exception never throws.
class PlatformError : public std::runtime_error {
public:
    explicit PlatformError(std::string code, std::optional<std::string> message = std::nullopt,
                           EncodableValue details = {});

    const std::string& code() const noexcept { return fields_->code; }
    const std::optional<std::string>& message() const noexcept { return fields_->message; }
    const EncodableValue& details() const noexcept { return fields_->details; }

private:
    struct Fields {
        std::string code;
        std::optional<std::string> message;
        EncodableValue details;
    };
    std::shared_ptr<const Fields> fields_;
};

// Nobody answers the channel, or the handler replied "not implemented" (an empty reply).
class MissingPluginError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;

    // "No implementation found for method <method> on channel <channel>".
    static MissingPluginError forMethod(std::string_view method, std::string_view channel);
};

// Bytes that are not a well-formed message, method call or reply envelope, or a value that
// cannot be encoded. what() says what was wrong and, when decoding, at which byte offset.
class CodecError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace pictavo
