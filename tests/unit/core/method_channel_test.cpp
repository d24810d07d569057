/*
 * Exercises method calls between two channel ends joined by an in-process messenger. A call is
 * encoded, delivered to the handler registered under the channel's name, and its result or
 * exception is encoded into a reply that the caller decodes. Some tests bypass one end and pass
 * raw bytes through the messenger, to show how each side treats data it cannot decode. Blocking on
 * the returned task drives most calls to completion; the delayed one is driven by a manual
 * scheduler.
 */
#include "core/channel/method_channel.h"

#include <gtest/gtest.h>

#include "core/async/block_on.h"
#include "core/async/manual_scheduler.h"
#include "core/channel/local_messenger.h"

namespace pictavo {
namespace {

using namespace std::chrono_literals;

// The messenger is declared first because both channels are built on it: members are constructed
// in declaration order and destroyed in reverse, so it outlives them. The shared name is what
// connects caller to callee.
class MethodChannelTest : public testing::Test {
protected:
    LocalMessenger messenger;
    MethodChannel caller{messenger, "pictavo/test"};
    MethodChannel callee{messenger, "pictavo/test"};
};

TEST_F(MethodChannelTest, HandlerSeesTheCallAndItsResultComesBack) {
    std::string seenMethod;
    EncodableValue seenArguments;
    callee.setMethodCallHandler([&](MethodCall call) -> Task<EncodableValue> {
        seenMethod = call.method;
        seenArguments = call.arguments;
        co_return EncodableValue(EncodableMap{{"ok", true}, {"count", 3}});
    });
    const EncodableValue result = blockOn(
        caller.invokeMethod("setOverlayMode", EncodableMap{{"enabled", true}, {"scale", 1.5}}));
    EXPECT_EQ(seenMethod, "setOverlayMode");
    EXPECT_EQ(seenArguments, EncodableValue(EncodableMap{{"enabled", true}, {"scale", 1.5}}));
    EXPECT_EQ(result, EncodableValue(EncodableMap{{"ok", true}, {"count", 3}}));
}

TEST_F(MethodChannelTest, NullResultAndNullArguments) {
    callee.setMethodCallHandler([](MethodCall call) -> Task<EncodableValue> {
        EXPECT_TRUE(call.arguments.isNull());
        co_return EncodableValue();
    });
    EXPECT_TRUE(blockOn(caller.invokeMethod("activate")).isNull());
}

TEST_F(MethodChannelTest, ErrorsOfTheHandlerReachTheCaller) {
    struct Case {
        std::function<void()> raise;
        std::string code;
        std::optional<std::string> message;
        EncodableValue details;
    };
    // A PlatformError arrives with its code, message and details intact. Other standard exceptions
    // get the code "error" with what() as the message, and a thrown non-exception such as 42 has
    // no text to pass on, so its message stays empty.
    const std::vector<Case> cases = {
        {[] { throw PlatformError("busy", "Recorder busy", EncodableValue(7)); }, "busy",
         "Recorder busy", EncodableValue(7)},
        {[] { throw PlatformError("no-message"); }, "no-message", std::nullopt, {}},
        {[] { throw std::runtime_error("disk full"); }, "error", "disk full", {}},
        {[] { throw 42; }, "error", std::nullopt, {}},
    };
    for (const Case& c : cases) {
        callee.setMethodCallHandler([&c](MethodCall) -> Task<EncodableValue> {
            c.raise();
            co_return EncodableValue();
        });
        try {
            blockOn(caller.invokeMethod("start"));
            ADD_FAILURE() << "no error for " << c.code;
        } catch (const PlatformError& e) {
            EXPECT_EQ(e.code(), c.code);
            EXPECT_EQ(e.message(), c.message);
            EXPECT_EQ(e.details(), c.details);
        }
    }
}

TEST_F(MethodChannelTest, NobodyListeningAndNotImplementedAreMissingPlugin) {
    try {
        blockOn(caller.invokeMethod("start"));
        FAIL();
    } catch (const MissingPluginError& e) {
        EXPECT_NE(std::string(e.what()).find("start"), std::string::npos);
        EXPECT_NE(std::string(e.what()).find("pictavo/test"), std::string::npos);
    }
    callee.setMethodCallHandler([](MethodCall) -> Task<EncodableValue> {
        throw MissingPluginError("not here");
        // Never reached, but the co_return makes this lambda a coroutine; without it the throw
        // would leave the handler call directly instead of being raised through the task.
        co_return EncodableValue();
    });
    EXPECT_THROW(blockOn(caller.invokeMethod("start")), MissingPluginError);
    // Setting an empty handler unregisters the channel, so the outcome is the same as before any
    // handler was set.
    callee.setMethodCallHandler({});
    EXPECT_THROW(blockOn(caller.invokeMethod("start")), MissingPluginError);
}

TEST_F(MethodChannelTest, ReplyArrivesWhenAnAsynchronousHandlerFinishes) {
    ManualScheduler scheduler;
    callee.setMethodCallHandler([&](MethodCall call) -> Task<EncodableValue> {
        co_await delay(scheduler, 80ms);
        co_return EncodableValue(call.method + " done");
    });
    Task<EncodableValue> reply = caller.invokeMethod("stop");
    EXPECT_FALSE(reply.isDone());
    // Time passes only here, so the reply cannot complete earlier. Nothing awaits the call yet, so
    // it must already have started and be suspended in the delay.
    scheduler.advance(80ms);
    ASSERT_TRUE(reply.isDone());
    EXPECT_EQ(reply.takeResult(), EncodableValue("stop done"));
}

TEST_F(MethodChannelTest, MalformedCallGetsAnErrorReplyInsteadOfACrash) {
    bool called = false;
    callee.setMethodCallHandler([&](MethodCall) -> Task<EncodableValue> {
        called = true;
        co_return EncodableValue();
    });
    const std::vector<ByteBuffer> malformed = {{}, {0x07}, {0x03, 1, 0, 0, 0, 0x00}, {0xFF}};
    for (const ByteBuffer& bytes : malformed) {
        // Sending through the messenger skips the caller's encoder, the only way to deliver bytes
        // that are not a valid call. The reply must still be a well-formed error envelope, which
        // decodeEnvelope turns into a PlatformError.
        const std::optional<ByteBuffer> reply = blockOn(messenger.send("pictavo/test", bytes));
        ASSERT_TRUE(reply.has_value());
        try {
            decodeEnvelope(*reply);
            ADD_FAILURE() << "malformed call answered with success";
        } catch (const PlatformError& e) {
            EXPECT_EQ(e.code(), "malformed-call");
        }
    }
    EXPECT_FALSE(called);
}

TEST_F(MethodChannelTest, MalformedReplyIsACodecErrorForTheCaller) {
    for (const ByteBuffer& garbage : std::vector<ByteBuffer>{{0x05}, {0x00}, {0x00, 0x01, 0x02}}) {
        // A raw handler takes the callee's place and answers with undecodable bytes. The caller
        // then gets a CodecError, which keeps a broken reply distinct from an error the handler
        // reported.
        messenger.setMessageHandler(
            "pictavo/test", [garbage](ByteBuffer) -> Task<ByteBuffer> { co_return garbage; });
        EXPECT_THROW(blockOn(caller.invokeMethod("start")), CodecError);
    }
}

TEST_F(MethodChannelTest, ChannelsAreSeparatedByName) {
    MethodChannel other(messenger, "pictavo/other");
    other.setMethodCallHandler(
        [](MethodCall) -> Task<EncodableValue> { co_return EncodableValue("other"); });
    callee.setMethodCallHandler(
        [](MethodCall) -> Task<EncodableValue> { co_return EncodableValue("test"); });
    // Both channels share one messenger and receive the same method name, so only the channel name
    // can route the two calls to different handlers.
    EXPECT_EQ(blockOn(caller.invokeMethod("x")), EncodableValue("test"));
    EXPECT_EQ(blockOn(other.invokeMethod("x")), EncodableValue("other"));
}

}  // namespace
}  // namespace pictavo
