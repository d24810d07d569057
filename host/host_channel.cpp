/*
 * Receives the method calls sent on the channel and passes each to the window, after turning its
 * loosely typed arguments into plain values. Every handled call answers with an empty value, and
 * an unknown method throws instead.
 */
#include "host/host_channel.h"

namespace pictavo {
namespace {

std::vector<std::string> stringList(const EncodableValue* value) {
    const EncodableList* list = value ? value->asList() : nullptr;
    if (!list) {
        return {};
    }
    std::vector<std::string> strings;
    for (const EncodableValue& item : *list) {
        const std::string* text = item.asString();
        if (!text) {
            return {};  // a list with anything but strings counts as no list at all
        }
        strings.push_back(*text);
    }
    return strings;
}

}  // namespace

HostChannel::HostChannel(BinaryMessenger& messenger, MainWindow& window)
    : channel_(messenger, kName), window_(&window) {
    // The handler keeps a pointer to this object, so a HostChannel must not be copied or moved
    // once built.
    channel_.setMethodCallHandler([this](MethodCall call) { return handle(std::move(call)); });
}

Task<EncodableValue> HostChannel::handle(MethodCall call) {
    if (!window_) {
        co_return EncodableValue();  // every call after the window is gone succeeds quietly
    }
    if (call.method == "setOverlayMode") {
        window_->setOverlayMode(call.arguments.asBool().value_or(false));
    } else if (call.method == "releaseHiddenWindow") {
        window_->releaseHiddenWindow();
    } else if (call.method == "setTrayShortcut") {
        const EncodableValue* key = call.arguments.find("key");
        // keyText points into call, which the coroutine holds by value, so it stays valid until
        // the window has been given its copy.
        const std::string* keyText = key ? key->asString() : nullptr;
        window_->setTrayShortcut(keyText ? *keyText : std::string(),
                                 stringList(call.arguments.find("modifiers")));
    } else {
        // Reached only while the window exists; the check at the top answers even unknown names
        // once it is gone.
        throw MissingPluginError::forMethod(call.method, kName);
    }
    co_return EncodableValue();
}

}  // namespace pictavo
