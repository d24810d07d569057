/*
 * Builds the message texts of the channel exceptions and the field block that copies of a
 * PlatformError share.
 */
#include "core/channel/channel_errors.h"

namespace pictavo {

namespace {

std::string describe(const std::string& code, const std::optional<std::string>& message) {
    std::string text = "PlatformError(";
    text += code;
    text += ", ";
    text += message.has_value() ? *message : std::string("null");
    text += ')';
    return text;
}

}  // namespace

// The base class is initialized before fields_, so describe still reads code and message before
// they are moved from. Code "error" without a message gives "PlatformError(error, null)".
PlatformError::PlatformError(std::string code, std::optional<std::string> message,
                             EncodableValue details)
    : std::runtime_error(describe(code, message)),
      fields_(std::make_shared<const Fields>(
          Fields{std::move(code), std::move(message), std::move(details)})) {}

MissingPluginError MissingPluginError::forMethod(std::string_view method,
                                                 std::string_view channel) {
    std::string text = "No implementation found for method ";
    text += method;
    text += " on channel ";
    text += channel;
    return MissingPluginError(text);
}

}  // namespace pictavo
