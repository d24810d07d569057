// Feeds arbitrary bytes to the instance socket's reading side, as one client's stream cut into
// reads of arbitrary sizes (each read's size is taken from the input), and hands every call it
// completes to a channel the way the running program does. Whatever arrives must end in calls
// within the bounds, an answer for each, or a refusal (std::length_error); anything else
// escaping, or a bound overrun, is a crash.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "core/async/block_on.h"
#include "core/channel/local_messenger.h"
#include "core/channel/method_channel.h"
#include "host/instance_requests.h"

using namespace pictavo;

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "instance_fuzzer: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    LocalMessenger messenger;
    MethodChannel channel(messenger, "pictavo/instance");
    channel.setMethodCallHandler([](MethodCall call) -> Task<EncodableValue> {
        if (call.method != "activate") {
            throw std::runtime_error("unknown request");
        }
        co_return EncodableValue();
    });
    InstanceRequests requests;
    std::size_t at = 0;
    try {
        while (at < size) {
            const std::size_t read = std::min<std::size_t>(data[at] + 1u, size - at - 1);
            const QByteArray bytes(reinterpret_cast<const char*>(data + at + 1),
                                   static_cast<qsizetype>(read));
            at += read + 1;
            for (ByteBuffer& call : requests.receive(bytes)) {
                if (static_cast<qsizetype>(call.size()) > InstanceRequests::kMaxFrame) {
                    fail("a call larger than a frame may be");
                }
                const std::size_t callSize = call.size();
                const std::optional<ByteBuffer> reply =
                    blockOn(messenger.send("pictavo/instance", std::move(call)));
                if (!reply) {
                    fail("a call without an answer");
                }
                requests.answered(callSize);
            }
        }
    } catch (const std::length_error&) {
        // The connection is closed.
    }
    return 0;
}
