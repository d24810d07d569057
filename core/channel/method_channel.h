#pragma once

#include <functional>
#include <string>

#include "core/async/task.h"
#include "core/channel/binary_messenger.h"
#include "core/channel/channel_errors.h"
#include "core/channel/encodable_value.h"
#include "core/channel/standard_method_codec.h"

namespace pictavo {

// Named method calls over a messenger with the standard method codec.
class MethodChannel {
public:
    // Answers a call with a result. Throw PlatformError for an error reply (code, message,
    // details) and MissingPluginError for "not implemented"; any other exception becomes an error
    // reply with the code "error" and the exception's text.
    using MethodCallHandler = std::function<Task<EncodableValue>(MethodCall call)>;

    MethodChannel(BinaryMessenger& messenger, std::string name);

    const std::string& name() const { return name_; }

    // The result of the other side's handler. Fails with PlatformError for an error reply,
    // MissingPluginError when nobody answers or the handler does not implement the method, and
    // CodecError when the reply is not well formed.
    Task<EncodableValue> invokeMethod(std::string method, EncodableValue arguments = {}) const;

    // An empty handler stops answering the channel.
    void setMethodCallHandler(MethodCallHandler handler);

private:
    BinaryMessenger& messenger_;
    std::string name_;
};

}  // namespace pictavo
