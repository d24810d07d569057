/*
 * Pins the bytes StandardMethodCodec writes for method calls and for success and error envelopes,
 * and checks that those bytes decode back to the same values. The well-formed tables run each row
 * in both directions: the value is encoded and compared with the literal bytes, then the literal
 * bytes are decoded, so a mistake made alike in encoder and decoder still shows. The malformed
 * tables expect CodecError from the decoder. A well-formed error envelope also leaves
 * decodeEnvelope as an exception, but as a PlatformError carrying the sender's code, message and
 * details.
 */
#include "core/channel/standard_method_codec.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/channel/channel_errors.h"
#include "support/hex_bytes.h"

namespace pictavo {
namespace {

using Bytes = std::vector<std::uint8_t>;

using testing::hex;

// A call is the method name written as a string value, followed directly by one argument value. In
// the bool row 07 starts the string, 0E is its length (setOverlayMode has 14 letters) and the
// closing 01 is true. A call without an argument still carries one: the null value, 00.
TEST(StandardMethodCodecTest, CallsEncodeToTheseBytesAndBack) {
    struct Case {
        const char* name;
        MethodCall call;
        Bytes bytes;
    };
    const Case cases[] = {
        {"no argument", {"m", EncodableValue()}, {0x07, 0x01, 'm', 0x00}},
        {"bool argument",
         {"setOverlayMode", true},
         {0x07, 0x0E, 's', 'e', 't', 'O', 'v', 'e', 'r', 'l', 'a', 'y', 'M', 'o', 'd', 'e', 0x01}},
        {"map argument",
         {"start", EncodableMap{{"path", "/tmp/a.mp4"}}},
         {0x07, 0x05, 's',  't',  'a', 'r', 't',       //
          0x0D, 0x01, 0x07, 0x04, 'p', 'a', 't', 'h',  //
          0x07, 0x0A, '/',  't',  'm', 'p', '/', 'a', '.', 'm', 'p', '4'}},
        // The argument's padding counts from the start of the call: 06 at 3, padding 4..7.
        {"float64 argument",
         {"m", 1.0},
         {0x07, 0x01, 'm', 0x06, 0x00, 0x00, 0x00, 0x00,  //
          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F}},
        {"empty method name", {"", 7}, {0x07, 0x00, 0x03, 0x07, 0x00, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Comparing hex text rather than byte vectors makes a failure print both sequences in a
        // readable form.
        EXPECT_EQ(hex(StandardMethodCodec::encodeMethodCall(c.call)), hex(c.bytes));
        // Decoding starts from the literal bytes, not from the encoder's output, so the two
        // directions are checked independently.
        const MethodCall decoded = StandardMethodCodec::decodeMethodCall(c.bytes);
        EXPECT_EQ(decoded.method, c.call.method);
        EXPECT_EQ(decoded.arguments, c.call.arguments) << decoded.arguments;
        EXPECT_EQ(decoded, c.call);
    }
}

// The input must hold exactly a string, one value and nothing more. The uint8 list row has the
// layout of a valid call and differs only in its first byte, 08 instead of 07, so the name's type
// has to be checked and not just its length. The truncated name promises two bytes and brings one,
// and the trailing byte row is a valid call with one 00 too many.
TEST(StandardMethodCodecTest, MalformedCallsAreCodecErrors) {
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"method is null", {0x00, 0x00}},
        {"method is an int", {0x03, 0x01, 0x00, 0x00, 0x00, 0x00}},
        {"method is a uint8 list", {0x08, 0x01, 'm', 0x00}},
        {"no argument", {0x07, 0x01, 'm'}},
        {"truncated name", {0x07, 0x02, 'm'}},
        {"trailing byte", {0x07, 0x01, 'm', 0x00, 0x00}},
        {"unknown argument type", {0x07, 0x01, 'm', 0x05}},
        {"name not UTF-8", {0x07, 0x01, 0xFF, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(StandardMethodCodec::decodeMethodCall(c.bytes), CodecError);
    }
}

// A success envelope is a 00 byte followed by the result as one value. The int row shows the byte
// order: 42 is 2A 00 00 00, lowest byte first.
TEST(StandardMethodCodecTest, SuccessEnvelopes) {
    struct Case {
        const char* name;
        EncodableValue result;
        Bytes bytes;
    };
    const Case cases[] = {
        {"null", EncodableValue(), {0x00, 0x00}},
        {"int", 42, {0x00, 0x03, 0x2A, 0x00, 0x00, 0x00}},
        {"string", "ok", {0x00, 0x07, 0x02, 'o', 'k'}},
        // 06 at 1, padding 2..7, the double at 8.
        {"float64",
         1.0,
         {0x00, 0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  //
          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F}},
        {"map", EncodableMap{{"ok", true}}, {0x00, 0x0D, 0x01, 0x07, 0x02, 'o', 'k', 0x01}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hex(StandardMethodCodec::encodeSuccessEnvelope(c.result)), hex(c.bytes));
        EXPECT_EQ(StandardMethodCodec::decodeEnvelope(c.bytes), c.result);
    }
}

// An error envelope is 01 followed by three values: code, message and details. In the map details
// row 0D has two roles: first it is the length of the 13-letter code RECORD_FAILED, later it
// starts the map.
TEST(StandardMethodCodecTest, ErrorEnvelopes) {
    struct Case {
        const char* name;
        std::string code;
        // Optional because a null message and an empty one are different on the wire, 00 against
        // 07 00, and must stay different after decoding.
        std::optional<std::string> message;
        EncodableValue details;
        Bytes bytes;
    };
    const Case cases[] = {
        {"message, no details",
         "E",
         "msg",
         EncodableValue(),
         {0x01, 0x07, 0x01, 'E', 0x07, 0x03, 'm', 's', 'g', 0x00}},
        {"null message",
         "E",
         std::nullopt,
         5,
         {0x01, 0x07, 0x01, 'E', 0x00, 0x03, 0x05, 0x00, 0x00, 0x00}},
        {"empty message", "E", "", EncodableValue(), {0x01, 0x07, 0x01, 'E', 0x07, 0x00, 0x00}},
        {"map details",
         "RECORD_FAILED",
         "no space",
         EncodableMap{{"free", 0}},
         {0x01, 0x07, 0x0D, 'R',  'E',  'C', 'O', 'R', 'D',  '_',  'F',  'A',  'I',
          'L',  'E',  'D',  0x07, 0x08, 'n', 'o', ' ', 's',  'p',  'a',  'c',  'e',  //
          0x0D, 0x01, 0x07, 0x04, 'f',  'r', 'e', 'e', 0x03, 0x00, 0x00, 0x00, 0x00}},
        // The details' padding counts from the start of the envelope: 06 at 5, padding 6..7.
        {"float64 details",
         "E",
         std::nullopt,
         1.0,
         {0x01, 0x07, 0x01, 'E', 0x00, 0x06, 0x00, 0x00,  //
          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(hex(StandardMethodCodec::encodeErrorEnvelope(c.code, c.message, c.details)),
                  hex(c.bytes));
        // A try block instead of EXPECT_THROW, since the caught error's fields are examined as
        // well.
        try {
            StandardMethodCodec::decodeEnvelope(c.bytes);
            // Reached only if decoding returns normally, which would otherwise let the row pass
            // unnoticed.
            ADD_FAILURE() << "no PlatformError";
        } catch (const PlatformError& error) {
            EXPECT_EQ(error.code(), c.code);
            EXPECT_EQ(error.message(), c.message);
            EXPECT_EQ(error.details(), c.details) << error.details();
            // And the error encodes back to the same envelope.
            EXPECT_EQ(StandardMethodCodec::encodeErrorEnvelope(error), c.bytes);
        }
    }
}

// A missing message appears as the word null in what(), so the text keeps the same shape with and
// without one.
TEST(StandardMethodCodecTest, PlatformErrorText) {
    EXPECT_STREQ(PlatformError("E", "went wrong").what(), "PlatformError(E, went wrong)");
    EXPECT_STREQ(PlatformError("E").what(), "PlatformError(E, null)");
    const PlatformError original("code", "message", EncodableList{1});
    const PlatformError copy = original;  // shares its fields
    EXPECT_EQ(copy.code(), "code");
    EXPECT_EQ(copy.message(), "message");
    EXPECT_EQ(copy.details(), EncodableValue(EncodableList{1}));
    EXPECT_STREQ(MissingPluginError::forMethod("start", "pictavo/recorder").what(),
                 "No implementation found for method start on channel pictavo/recorder");
}

// Message and details may be null but not left out, while the code must be a string, so a null
// code is rejected. Nothing may follow the details: the stack trace row is a complete error
// envelope with a fourth value, and it is refused.
TEST(StandardMethodCodecTest, MalformedEnvelopesAreCodecErrors) {
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"type 2", {0x02}},
        {"type 2 with a value", {0x02, 0x00}},
        {"type 255", {0xFF, 0x00}},
        {"success without a value", {0x00}},
        {"success with trailing bytes", {0x00, 0x00, 0x00}},
        {"success with a bad value", {0x00, 0x05}},
        {"error without a code", {0x01}},
        {"error code is an int", {0x01, 0x03, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"error code is null", {0x01, 0x00, 0x00, 0x00}},
        {"error without a message", {0x01, 0x07, 0x01, 'E'}},
        {"error without details", {0x01, 0x07, 0x01, 'E', 0x00}},
        {"error message is an int", {0x01, 0x07, 0x01, 'E', 0x03, 0x01, 0x00, 0x00, 0x00, 0x00}},
        {"error message is a list", {0x01, 0x07, 0x01, 'E', 0x0C, 0x00, 0x00}},
        {"error with trailing bytes", {0x01, 0x07, 0x01, 'E', 0x00, 0x00, 0x00}},
        {"error with a stack trace", {0x01, 0x07, 0x01, 'E', 0x00, 0x00, 0x07, 0x01, 's'}},
        {"error with truncated details", {0x01, 0x07, 0x01, 'E', 0x00, 0x07, 0x05, 'a'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows that begin with 01 must fail as CodecError too: a broken error envelope is a
        // decoding failure, not an error reported by the other side.
        EXPECT_THROW(StandardMethodCodec::decodeEnvelope(c.bytes), CodecError);
    }
}

TEST(StandardMethodCodecTest, FreeFunctionsMatchTheClass) {
    const MethodCall call{"activate", EncodableValue()};
    EXPECT_EQ(encodeMethodCall(call), StandardMethodCodec::encodeMethodCall(call));
    EXPECT_EQ(decodeMethodCall(encodeMethodCall(call)), call);
    EXPECT_EQ(decodeEnvelope(encodeSuccessEnvelope(3)), EncodableValue(3));
    EXPECT_THROW(decodeEnvelope(encodeErrorEnvelope("E", std::nullopt, {})), PlatformError);
}

}  // namespace
}  // namespace pictavo
