/*
 * Turns method calls into messages and replies back into results or exceptions. invokeMethod
 * encodes a call, sends it and decodes the reply, while answer does the reverse around a
 * registered handler. Failures in the handler travel as error envelopes, and an empty reply stands
 * for a missing implementation.
 */
#include "core/channel/method_channel.h"

#include <exception>

namespace pictavo {
namespace {

// The handler is taken by value so that the coroutine frame owns it while suspended, even if the
// channel's handler is replaced.
Task<ByteBuffer> answer(const MethodChannel::MethodCallHandler handler, ByteBuffer message) {
    MethodCall call;
    try {
        call = decodeMethodCall(message);
    } catch (const CodecError& e) {
        // The caller learns that its message was malformed instead of waiting for an answer.
        co_return encodeErrorEnvelope("malformed-call", std::string(e.what()), {});
    }
    try {
        EncodableValue result = co_await handler(std::move(call));
        // Encoding sits inside the try, so a result that cannot be encoded also becomes an error
        // reply.
        co_return encodeSuccessEnvelope(result);
    } catch (const MissingPluginError&) {
        // This and PlatformError derive from std::exception, so both must be caught before it.
        co_return ByteBuffer{};
    } catch (const PlatformError& e) {
        co_return encodeErrorEnvelope(e.code(), e.message(), e.details());
    } catch (const std::exception& e) {
        co_return encodeErrorEnvelope("error", std::string(e.what()), {});
    } catch (...) {
        co_return encodeErrorEnvelope("error", std::nullopt, {});
    }
}

}  // namespace

MethodChannel::MethodChannel(BinaryMessenger& messenger, std::string name)
    : messenger_(messenger), name_(std::move(name)) {}

Task<EncodableValue> MethodChannel::invokeMethod(std::string method,
                                                 EncodableValue arguments) const {
    ByteBuffer message = encodeMethodCall(MethodCall{method, std::move(arguments)});
    const std::optional<ByteBuffer> reply = co_await messenger_.send(name_, std::move(message));
    if (!reply || reply->empty()) {
        throw MissingPluginError::forMethod(method, name_);
    }
    co_return decodeEnvelope(*reply);
}

void MethodChannel::setMethodCallHandler(MethodCallHandler handler) {
    if (!handler) {
        messenger_.setMessageHandler(name_, {});
        return;
    }
    messenger_.setMessageHandler(name_, [handler = std::move(handler)](ByteBuffer message) {
        return answer(handler, std::move(message));
    });
}

}  // namespace pictavo
