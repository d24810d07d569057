// libFuzzer target for the channel codecs. The input is decoded three ways: as a message, as a
// method call and as a reply envelope. Malformed input must end in CodecError (or, for a
// well-formed error envelope, PlatformError); anything else escaping is a crash. Whatever decodes
// is encoded again, decoded again and must come back identical, byte for byte the second time.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <vector>

#include "core/channel/channel_errors.h"
#include "core/channel/encodable_value.h"
#include "core/channel/standard_message_codec.h"
#include "core/channel/standard_method_codec.h"

namespace pictavo {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The abort raises SIGABRT, which libFuzzer reports as a crash and keeps the input for. Nothing is
// thrown here, so no catch clause in the functions below can swallow a failed check.
[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "codec_fuzzer: %s\n", what);
    std::abort();
}

// Unlike assert, this still runs in a build with NDEBUG defined.
void check(bool condition, const char* what) {
    if (!condition) {
        fail(what);
    }
}

// Comparing bits makes a NaN equal to itself when its payload is kept, and makes 0.0 differ from
// -0.0, so a lost sign is caught too.
template <class T>
bool sameBits(const std::vector<T>& a, const std::vector<T>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // A float is compared through uint32 and a double through uint64. std::bit_cast needs both
        // sizes to match, so an element type of another size doesn't compile.
        if (std::bit_cast<std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>(a[i]) !=
            std::bit_cast<std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>>(b[i])) {
            return false;
        }
    }
    return true;
}

// Equality that also holds for NaN: doubles and floats compare by their bits. int32 and int64
// compare by number, as operator== does (the encoder narrows an int64 that fits in 32 bits).
bool identical(const EncodableValue& a, const EncodableValue& b) {
    // The type held by a picks the branch, and b must hold the same one: a null y means the type
    // changed, which counts as a difference.
    if (const auto* x = a.as<double>()) {
        const auto* y = b.as<double>();
        return y != nullptr && std::bit_cast<std::uint64_t>(*x) == std::bit_cast<std::uint64_t>(*y);
    }
    if (const auto* x = a.as<std::vector<double>>()) {
        const auto* y = b.as<std::vector<double>>();
        return y != nullptr && sameBits(*x, *y);
    }
    if (const auto* x = a.as<std::vector<float>>()) {
        const auto* y = b.as<std::vector<float>>();
        return y != nullptr && sameBits(*x, *y);
    }
    // Lists and maps are walked here instead of being left to operator==, so that a NaN nested at
    // any depth still reaches the bitwise branches above.
    if (const auto* x = a.asList()) {
        const auto* y = b.asList();
        if (y == nullptr || x->size() != y->size()) {
            return false;
        }
        for (std::size_t i = 0; i < x->size(); ++i) {
            if (!identical((*x)[i], (*y)[i])) {
                return false;
            }
        }
        return true;
    }
    if (const auto* x = a.asMap()) {
        const auto* y = b.asMap();
        if (y == nullptr || x->size() != y->size()) {
            return false;
        }
        // Entries are paired by position, so a map that comes back with the same pairs in another
        // order is not identical.
        for (std::size_t i = 0; i < x->size(); ++i) {
            const auto& [keyX, valueX] = x->entries()[i];
            const auto& [keyY, valueY] = y->entries()[i];
            if (!identical(keyX, keyY) || !identical(valueX, valueY)) {
                return false;
            }
        }
        return true;
    }
    return a == b;
}

// Only the first decode may be refused. The encode and the second decode stand outside the try
// block, so a CodecError from either escapes and ends the run.
void fuzzMessage(std::span<const std::uint8_t> input) {
    std::optional<EncodableValue> value;
    try {
        value = StandardMessageCodec::decode(input);
    } catch (const CodecError&) {
        return;
    }
    const Bytes encoded = StandardMessageCodec::encode(*value);
    // Shorter is allowed because of narrowing: an int64 holding 5 has eight payload bytes in the
    // input and four once written as an int32.
    check(encoded.size() <= input.size(), "message: re-encoding is longer than the input");
    const EncodableValue again = StandardMessageCodec::decode(encoded);
    check(identical(*value, again), "message: value changed in a round trip");
    // The comparison is with the first encoding, not with the input, which may hold a longer form
    // of the same value.
    check(StandardMessageCodec::encode(again) == encoded, "message: encoding is not stable");
}

// Follows the same steps as fuzzMessage, with the method name and the arguments checked apart so
// that the failure text tells which one changed.
void fuzzMethodCall(std::span<const std::uint8_t> input) {
    std::optional<MethodCall> call;
    try {
        call = StandardMethodCodec::decodeMethodCall(input);
    } catch (const CodecError&) {
        return;
    }
    const Bytes encoded = StandardMethodCodec::encodeMethodCall(*call);
    const MethodCall again = StandardMethodCodec::decodeMethodCall(encoded);
    check(again.method == call->method, "call: method changed in a round trip");
    check(identical(again.arguments, call->arguments), "call: arguments changed in a round trip");
    check(StandardMethodCodec::encodeMethodCall(again) == encoded, "call: encoding is not stable");
}

// Decoding has two good outcomes, a returned value or a thrown PlatformError, so past the first
// try block exactly one of result and error is set.
void fuzzEnvelope(std::span<const std::uint8_t> input) {
    Bytes encoded;
    std::optional<EncodableValue> result;
    std::optional<PlatformError> error;
    try {
        result = StandardMethodCodec::decodeEnvelope(input);
    } catch (const PlatformError& e) {
        // The caught object ends with its handler, so a copy is kept for the comparisons below.
        error = e;
    } catch (const CodecError&) {
        return;
    }
    if (result.has_value()) {
        encoded = StandardMethodCodec::encodeSuccessEnvelope(*result);
        // No try block here: a success envelope that now decodes to an error escapes as a crash.
        const EncodableValue again = StandardMethodCodec::decodeEnvelope(encoded);
        check(identical(*result, again), "envelope: result changed in a round trip");
        check(StandardMethodCodec::encodeSuccessEnvelope(again) == encoded,
              "envelope: success encoding is not stable");
        return;
    }
    encoded = StandardMethodCodec::encodeErrorEnvelope(*error);
    try {
        // The exception is the expected result, so the returned value is dropped. A CodecError
        // isn't caught and escapes.
        StandardMethodCodec::decodeEnvelope(encoded);
    } catch (const PlatformError& again) {
        check(again.code() == error->code(), "envelope: error code changed in a round trip");
        check(again.message() == error->message(), "envelope: message changed in a round trip");
        check(identical(again.details(), error->details()),
              "envelope: details changed in a round trip");
        check(StandardMethodCodec::encodeErrorEnvelope(again) == encoded,
              "envelope: error encoding is not stable");
        return;
    }
    // Reached only when the decode above returned a value instead of throwing.
    fail("envelope: a re-encoded error envelope did not decode to PlatformError");
}

}  // namespace
}  // namespace pictavo

// Each function returns quietly on input it can't decode, so bytes refused as a message are still
// tried as a call and as an envelope.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    pictavo::fuzzMessage(input);
    pictavo::fuzzMethodCall(input);
    pictavo::fuzzEnvelope(input);
    return 0;
}
