/*
 * Pins down the binary message format of StandardMessageCodec byte by byte, in both directions.
 * Tables of hand-written messages are encoded and decoded against EncodableValue objects, first
 * for each type, then for the size escapes and for the padding that aligns numbers to the start of
 * the buffer. Later tests feed the decoder truncated, malformed, badly encoded or too deeply
 * nested input and expect a CodecError. encode() and decode() handle one whole message, while
 * writeValue() appends to a buffer and readValue() advances a position, so values can follow one
 * another.
 */
#include "core/channel/standard_message_codec.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "core/channel/channel_errors.h"
#include "support/hex_bytes.h"

namespace pictavo {
namespace {

using Bytes = std::vector<std::uint8_t>;

using testing::hex;

// One row of the format table; the name goes into the failure trace, so a broken row can be found
// without counting.
struct EncodeCase {
    const char* name;
    EncodableValue value;
    Bytes bytes;
};

// Every row is derived by hand from the format. The value encodes to exactly these bytes and the
// bytes decode to a value equal to it.
const std::vector<EncodeCase>& encodeCases() {
    // Built once, on the first call, and shared by the encode and decode tests, so a new row is
    // checked in both directions.
    static const std::vector<EncodeCase> cases = {
        {"null", EncodableValue(), {0x00}},
        {"true", EncodableValue(true), {0x01}},
        {"false", EncodableValue(false), {0x02}},
        {"int32 0", EncodableValue(0), {0x03, 0x00, 0x00, 0x00, 0x00}},
        {"int32 -1", EncodableValue(-1), {0x03, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"int32 little-endian", EncodableValue(0x12345678), {0x03, 0x78, 0x56, 0x34, 0x12}},
        // An int64 that fits in 32 bits is written as int32, at both ends of the range.
        {"int64 5", EncodableValue(std::int64_t{5}), {0x03, 0x05, 0x00, 0x00, 0x00}},
        {"int64 2^31-1", EncodableValue(std::int64_t{2147483647}), {0x03, 0xFF, 0xFF, 0xFF, 0x7F}},
        {"int64 -2^31",
         EncodableValue(std::int64_t{-2147483648LL}),
         {0x03, 0x00, 0x00, 0x00, 0x80}},
        {"int64 2^31",
         EncodableValue(std::int64_t{2147483648LL}),
         {0x04, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00}},
        {"int64 -2^31-1",
         EncodableValue(std::int64_t{-2147483649LL}),
         {0x04, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"int64 max",
         EncodableValue(std::numeric_limits<std::int64_t>::max()),
         {0x04, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
        {"int64 min",
         EncodableValue(std::numeric_limits<std::int64_t>::min()),
         {0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80}},
        // float64: type byte at 0, padding 1..7, the data at 8.
        {"float64 1.0",
         EncodableValue(1.0),
         {0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  //
          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F}},
        {"float64 -0.0",
         EncodableValue(-0.0),
         {0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  //
          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80}},
        {"float64 -2.5",
         EncodableValue(-2.5),
         {0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  //
          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x04, 0xC0}},
        {"empty string", EncodableValue(""), {0x07, 0x00}},
        {"string", EncodableValue("abc"), {0x07, 0x03, 'a', 'b', 'c'}},
        {"UTF-8 string", EncodableValue(u8"é€"), {0x07, 0x05, 0xC3, 0xA9, 0xE2, 0x82, 0xAC}},
        {"string with NUL", EncodableValue(std::string("a\0b", 3)), {0x07, 0x03, 'a', 0x00, 'b'}},
        // uint8 lists have no padding.
        {"uint8 list", EncodableValue(Bytes{1, 2, 255}), {0x08, 0x03, 0x01, 0x02, 0xFF}},
        {"empty uint8 list", EncodableValue(Bytes{}), {0x08, 0x00}},
        // Typed lists: type 0, size 1, padding to the element size, the elements.
        {"int32 list",
         EncodableValue(std::vector<std::int32_t>{1, -1}),
         {0x09, 0x02, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"empty int32 list", EncodableValue(std::vector<std::int32_t>{}), {0x09, 0x00, 0x00, 0x00}},
        {"int64 list",
         EncodableValue(std::vector<std::int64_t>{1, -2}),
         {0x0A, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  //
          0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  //
          0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"float64 list",
         EncodableValue(std::vector<double>{1.0}),
         {0x0B, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  //
          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F}},
        {"empty float64 list",
         EncodableValue(std::vector<double>{}),
         {0x0B, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {"float32 list",
         EncodableValue(std::vector<float>{1.0f, -2.0f}),
         {0x0E, 0x02, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F, 0x00, 0x00, 0x00, 0xC0}},
        {"empty list", EncodableValue(EncodableList{}), {0x0C, 0x00}},
        {"list",
         EncodableValue(EncodableList{1, "a", EncodableValue()}),
         {0x0C, 0x03, 0x03, 0x01, 0x00, 0x00, 0x00, 0x07, 0x01, 'a', 0x00}},
        {"empty map", EncodableValue(EncodableMap{}), {0x0D, 0x00}},
        {"map",
         EncodableValue(EncodableMap{{"a", 1}, {"b", EncodableValue()}}),
         {0x0D, 0x02, 0x07, 0x01, 'a', 0x03, 0x01, 0x00, 0x00, 0x00, 0x07, 0x01, 'b', 0x00}},
        // Insertion order, not key order.
        {"map key order",
         EncodableValue(EncodableMap{{"b", 1}, {"a", 2}}),
         {0x0D, 0x02, 0x07, 0x01, 'b', 0x03, 0x01, 0x00, 0x00, 0x00,  //
          0x07, 0x01, 'a', 0x03, 0x02, 0x00, 0x00, 0x00}},
        {"map with non-string keys",
         EncodableValue(EncodableMap{{1, "x"}, {true, false}}),
         {0x0D, 0x02, 0x03, 0x01, 0x00, 0x00, 0x00, 0x07, 0x01, 'x', 0x01, 0x02}},
        {"nested",
         EncodableValue(EncodableList{EncodableList{true}, EncodableMap{{"k", EncodableList{}}}}),
         {0x0C, 0x02, 0x0C, 0x01, 0x01, 0x0D, 0x01, 0x07, 0x01, 'k', 0x0C, 0x00}},
        // A float64 inside a map: the padding counts from the start of the message.
        {"nested float64",
         EncodableValue(EncodableMap{{"x", 0.5}}),
         {0x0D, 0x01, 0x07, 0x01, 'x', 0x06, 0x00, 0x00,  //
          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xE0, 0x3F}},
    };
    return cases;
}

TEST(StandardMessageCodecTest, EncodesEachTypeToTheseBytes) {
    for (const EncodeCase& c : encodeCases()) {
        SCOPED_TRACE(c.name);
        // Both sides go through hex(), so a mismatch prints in the notation the table is written
        // in.
        EXPECT_EQ(hex(StandardMessageCodec::encode(c.value)), hex(c.bytes));
    }
}

TEST(StandardMessageCodecTest, DecodesTheSameBytesBack) {
    for (const EncodeCase& c : encodeCases()) {
        SCOPED_TRACE(c.name);
        const EncodableValue decoded = StandardMessageCodec::decode(c.bytes);
        // The int64 5 row comes back as an int32, so this also relies on integers of different
        // width comparing equal when their numbers match.
        EXPECT_EQ(decoded, c.value) << decoded;
    }
}

// Looks at the type held after decoding, which the equality checks of the table tests can't tell
// apart: an int32 5 and an int64 5 are equal there.
TEST(StandardMessageCodecTest, DecodingKeepsTheWireType) {
    EXPECT_TRUE(
        StandardMessageCodec::decode(Bytes{0x03, 0x05, 0x00, 0x00, 0x00}).is<std::int32_t>());
    // A peer may send a small number as int64; it stays an int64 (and equals the int32).
    const EncodableValue wide =
        StandardMessageCodec::decode(Bytes{0x04, 0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
    // A failed assertion stops the test here, before the pointer from as<std::int64_t>() is
    // dereferenced.
    ASSERT_TRUE(wide.is<std::int64_t>());
    EXPECT_EQ(*wide.as<std::int64_t>(), 5);
    // Encoding narrows the value again: nine bytes came in and five go out, so decoding and
    // re-encoding a peer's message need not reproduce its bytes.
    EXPECT_EQ(StandardMessageCodec::encode(wide), (Bytes{0x03, 0x05, 0x00, 0x00, 0x00}));
}

// Only decoding is checked here, because encoding these values gives other bytes: "a" is written
// as 07 01 61, not as 07 FE 01 00 61. The decoder must therefore skip padding without looking at
// its content and take a size in a longer form than it needs.
TEST(StandardMessageCodecTest, DecoderAcceptsWhatTheEncoderNeverWrites) {
    struct Case {
        const char* name;
        Bytes bytes;
        EncodableValue value;
    };
    const Case cases[] = {
        {"non-zero padding before a float64",
         {0x06, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77,  //
          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F},
         EncodableValue(1.0)},
        {"non-zero padding in an int32 list",
         {0x09, 0x01, 0xAA, 0xBB, 0x02, 0x00, 0x00, 0x00},
         EncodableValue(std::vector<std::int32_t>{2})},
        {"a short size written long", {0x07, 0xFE, 0x01, 0x00, 'a'}, EncodableValue("a")},
        {"a short size written with 32 bits",
         {0x07, 0xFF, 0x01, 0x00, 0x00, 0x00, 'a'},
         EncodableValue("a")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The non-zero padding must leave no trace in the result: 11 to 77 sit at offsets 1 to 7,
        // and the double is still read from offset 8 as 1.0.
        const EncodableValue decoded = StandardMessageCodec::decode(c.bytes);
        EXPECT_EQ(decoded, c.value) << decoded;
    }
}

TEST(StandardMessageCodecTest, RepeatedMapKeysStayAsSent) {
    // Both entries stay, so the map re-encodes to the same bytes; a lookup finds the first.
    const Bytes bytes{0x0D, 0x02, 0x07, 0x01, 'a', 0x00, 0x07, 0x01, 'a', 0x01};
    const EncodableValue decoded = StandardMessageCodec::decode(bytes);
    ASSERT_TRUE(decoded.is<EncodableMap>());
    EXPECT_EQ(decoded.asMap()->size(), 2u);
    // The first "a" holds null (00) and the second holds true (01), so isNull() shows which entry
    // the lookup returned.
    EXPECT_TRUE(decoded.find("a")->isNull());
    // Merging the duplicates on decoding would shrink the size byte from 2 to 1 and drop an entry
    // here.
    EXPECT_EQ(StandardMessageCodec::encode(decoded), bytes);
}

// A size is one byte below 254, 254 and a uint16 up to 65535, 255 and a uint32 beyond.
TEST(StandardMessageCodecTest, SizeEscapes) {
    struct Case {
        std::size_t length;
        Bytes header;  // after the type byte
    };
    // The rows sit on both sides of each switch in form. 253 is the last size that fits one byte,
    // since FE and FF are taken as markers. 65536 is the first to need four bytes after its
    // marker. 70000 is 0x00011170, written low byte first as 70 11 01 00.
    const Case cases[] = {
        {0, {0x00}},
        {253, {0xFD}},
        {254, {0xFE, 0xFE, 0x00}},
        {255, {0xFE, 0xFF, 0x00}},
        {256, {0xFE, 0x00, 0x01}},
        {65535, {0xFE, 0xFF, 0xFF}},
        {65536, {0xFF, 0x00, 0x00, 0x01, 0x00}},
        {70000, {0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        const EncodableValue string(std::string(c.length, 'q'));
        const EncodableValue bytes(Bytes(c.length, 0x5A));
        // Strings and uint8 lists are the two types whose data follows the size directly, with no
        // padding, so one length formula fits both. 'Z' is 0x5A, the fill byte of the list above.
        for (const auto& [value, type, fill] :
             {std::tuple{string, 0x07, 'q'}, std::tuple{bytes, 0x08, 'Z'}}) {
            const Bytes encoded = StandardMessageCodec::encode(value);
            // This must stop the test on a mismatch, because the lines below index into the buffer
            // by the header size. For length 254 the total is 1 + 3 + 254 = 258 bytes.
            ASSERT_EQ(encoded.size(), 1 + c.header.size() + c.length);
            EXPECT_EQ(encoded[0], type);
            EXPECT_EQ(hex(Bytes(encoded.begin() + 1, encoded.begin() + 1 + c.header.size())),
                      hex(c.header));
            // With length 0 the last byte is the size itself, so there is no fill byte to look at.
            if (c.length > 0) {
                EXPECT_EQ(encoded.back(), static_cast<std::uint8_t>(fill));
            }
            EXPECT_EQ(StandardMessageCodec::decode(encoded), value);
        }
    }
}

TEST(StandardMessageCodecTest, SizeEscapesOfListsAndMaps) {
    // The parentheses matter: this constructor call makes 254 null elements, where braces could be
    // taken as a list of two values.
    const EncodableValue list(EncodableList(254, EncodableValue()));
    Bytes expected{0x0C, 0xFE, 0xFE, 0x00};
    // A null is the single byte 00, so growing the vector with zeros appends the 254 elements
    // after the four header bytes.
    expected.resize(4 + 254, 0x00);
    EXPECT_EQ(StandardMessageCodec::encode(list), expected);
    EXPECT_EQ(StandardMessageCodec::decode(expected), list);

    EncodableMap map;
    // The keys 0 to 299 are distinct, so set() leaves 300 entries, enough to pass 253 and need the
    // 16-bit size.
    for (int i = 0; i < 300; ++i) {
        map.set(i, true);
    }
    const Bytes encoded = StandardMessageCodec::encode(EncodableValue(map));
    // Maps are written in insertion order, so key 0 comes first, and nine bytes cover the type,
    // the three size bytes and the whole first key.
    EXPECT_EQ(hex(Bytes(encoded.begin(), encoded.begin() + 9)),
              "0D FE 2C 01 03 00 00 00 00");  // 300 = 0x012C, then key int32 0
    EXPECT_EQ(StandardMessageCodec::decode(encoded), EncodableValue(map));
}

// A string of stringLength characters comes first in the message and pushes the aligned item
// along, one byte per character; bytes is the complete expected message.
struct AlignmentCase {
    int stringLength;
    Bytes bytes;
};

// Wraps the string and the second item in a two-element list, then checks encoding and decoding
// against the same bytes. The one-byte size of the string holds for lengths below 254; the tables
// here stay at 8 or less.
void expectAlignment(const AlignmentCase& c, const EncodableValue& second) {
    SCOPED_TRACE(c.stringLength);
    const EncodableValue value(EncodableList{std::string(c.stringLength, 'x'), second});
    EXPECT_EQ(hex(StandardMessageCodec::encode(value)), hex(c.bytes));
    EXPECT_EQ(StandardMessageCodec::decode(c.bytes), value);
}

// [string of n 'x', 1.0]: list 0C 02, string 07 n x…, then 06 at 4+n, zero padding up to a
// multiple of 8 from the start, the double.
TEST(StandardMessageCodecTest, Float64AlignmentAtEveryOffset) {
    // Lengths 1 to 8 put the type byte at offsets 5 to 12, which covers each remainder modulo 8.
    // With n = 3 the type is at 7 and the double follows at 8 with no padding. With n = 4 the type
    // is at 8, so seven padding bytes are needed and the double starts at 16.
    const AlignmentCase cases[] = {
        {1,
         {0x0C, 0x02, 0x07, 0x01, 'x', 0x06, 0x00, 0x00,  //
          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F}},
        {2,
         {0x0C, 0x02, 0x07, 0x02, 'x', 'x', 0x06, 0x00,  //
          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F}},
        {3,
         {0x0C, 0x02, 0x07, 0x03, 'x', 'x', 'x', 0x06,  //
          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F}},
        {4, {0x0C, 0x02, 0x07, 0x04, 'x',  'x',  'x',  'x',   //
             0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  //
             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F}},
        {5, {0x0C, 0x02, 0x07, 0x05, 'x',  'x',  'x',  'x',   //
             'x',  0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  //
             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F}},
        {6, {0x0C, 0x02, 0x07, 0x06, 'x',  'x',  'x',  'x',   //
             'x',  'x',  0x06, 0x00, 0x00, 0x00, 0x00, 0x00,  //
             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F}},
        {7, {0x0C, 0x02, 0x07, 0x07, 'x',  'x',  'x',  'x',   //
             'x',  'x',  'x',  0x06, 0x00, 0x00, 0x00, 0x00,  //
             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F}},
        {8, {0x0C, 0x02, 0x07, 0x08, 'x',  'x',  'x',  'x',   //
             'x',  'x',  'x',  'x',  0x06, 0x00, 0x00, 0x00,  //
             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F}},
    };
    for (const AlignmentCase& c : cases) {
        expectAlignment(c, EncodableValue(1.0));
    }
}

// [string of n 'x', float32 list {1.0}]: 0E 01, padding to a multiple of 4, 00 00 80 3F.
TEST(StandardMessageCodecTest, Float32ListAlignment) {
    // The padding comes after the size byte, not after the type. With n = 2 the size is at offset
    // 7 and the float follows at 8. With n = 3 the size is at 8, so three padding bytes lead to
    // offset 12. The four lengths cover each remainder modulo 4.
    const AlignmentCase cases[] = {
        {1, {0x0C, 0x02, 0x07, 0x01, 'x', 0x0E, 0x01, 0x00, 0x00, 0x00, 0x80, 0x3F}},
        {2, {0x0C, 0x02, 0x07, 0x02, 'x', 'x', 0x0E, 0x01, 0x00, 0x00, 0x80, 0x3F}},
        {3,
         {0x0C, 0x02, 0x07, 0x03, 'x', 'x', 'x', 0x0E,  //
          0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F}},
        {4,
         {0x0C, 0x02, 0x07, 0x04, 'x', 'x', 'x', 'x',  //
          0x0E, 0x01, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F}},
    };
    for (const AlignmentCase& c : cases) {
        expectAlignment(c, EncodableValue(std::vector<float>{1.0f}));
    }
}

// [string of n 'x', int32 list {-2}]: 09 01, padding to a multiple of 4, FE FF FF FF.
TEST(StandardMessageCodecTest, Int32ListAlignment) {
    // The element -2 begins with FE, so the bytes show where the zero padding stops, which 1.0f
    // with its leading zero bytes doesn't.
    const AlignmentCase cases[] = {
        {1, {0x0C, 0x02, 0x07, 0x01, 'x', 0x09, 0x01, 0x00, 0xFE, 0xFF, 0xFF, 0xFF}},
        {2, {0x0C, 0x02, 0x07, 0x02, 'x', 'x', 0x09, 0x01, 0xFE, 0xFF, 0xFF, 0xFF}},
        {3,
         {0x0C, 0x02, 0x07, 0x03, 'x', 'x', 'x', 0x09,  //
          0x01, 0x00, 0x00, 0x00, 0xFE, 0xFF, 0xFF, 0xFF}},
        {4,
         {0x0C, 0x02, 0x07, 0x04, 'x', 'x', 'x', 'x',  //
          0x09, 0x01, 0x00, 0x00, 0xFE, 0xFF, 0xFF, 0xFF}},
    };
    for (const AlignmentCase& c : cases) {
        expectAlignment(c, EncodableValue(std::vector<std::int32_t>{-2}));
    }
}

// [string of n 'x', int64 list {1}]: 0A 01, padding to a multiple of 8, 01 00 … 00.
TEST(StandardMessageCodecTest, Int64ListAlignment) {
    // With n = 2 the size byte ends at offset 8 and no padding is written. With n = 3 it ends at
    // 9, the worst case, and seven padding bytes lead to 16. With n = 8 it ends at 14, and two are
    // enough.
    const AlignmentCase cases[] = {
        {1,
         {0x0C, 0x02, 0x07, 0x01, 'x', 0x0A, 0x01, 0x00,  //
          0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {2,
         {0x0C, 0x02, 0x07, 0x02, 'x', 'x', 0x0A, 0x01,  //
          0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {3, {0x0C, 0x02, 0x07, 0x03, 'x',  'x',  'x',  0x0A,  //
             0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  //
             0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {5, {0x0C, 0x02, 0x07, 0x05, 'x',  'x',  'x',  'x',   //
             'x',  0x0A, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00,  //
             0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        {8, {0x0C, 0x02, 0x07, 0x08, 'x',  'x',  'x',  'x',   //
             'x',  'x',  'x',  'x',  0x0A, 0x01, 0x00, 0x00,  //
             0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
    };
    for (const AlignmentCase& c : cases) {
        expectAlignment(c, EncodableValue(std::vector<std::int64_t>{1}));
    }
}

// [string of n 'x', float64 list {-2.0}]: 0B 01, padding to a multiple of 8, the double.
TEST(StandardMessageCodecTest, Float64ListAlignment) {
    // The three rows need 0, 6 and 3 padding bytes: for n = 7 the type is at 11 and the size at
    // 12, so offsets 13 to 15 are filled and the double starts at 16.
    const AlignmentCase cases[] = {
        {2,
         {0x0C, 0x02, 0x07, 0x02, 'x', 'x', 0x0B, 0x01,  //
          0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0}},
        {4, {0x0C, 0x02, 0x07, 0x04, 'x',  'x',  'x',  'x',   //
             0x0B, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  //
             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0}},
        {7, {0x0C, 0x02, 0x07, 0x07, 'x',  'x',  'x',  'x',   //
             'x',  'x',  'x',  0x0B, 0x01, 0x00, 0x00, 0x00,  //
             0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0}},
    };
    for (const AlignmentCase& c : cases) {
        expectAlignment(c, EncodableValue(std::vector<double>{-2.0}));
    }
}

TEST(StandardMessageCodecTest, PaddingCountsFromTheStartOfTheBuffer) {
    // Another value already in the buffer shifts where the padding ends.
    Bytes buffer{0xAA, 0xBB, 0xCC};
    // The type byte lands at offset 3, so four padding bytes reach offset 8. Counting from the
    // value's own type byte would give seven and move the double to 11.
    StandardMessageCodec::writeValue(buffer, EncodableValue(1.0));
    EXPECT_EQ(hex(buffer), "AA BB CC 06 00 00 00 00 00 00 00 00 00 00 F0 3F");

    // Reading starts at the value's offset inside the same buffer. Cutting the value out first
    // would change its alignment, and the decoder would look for the double in the wrong place.
    std::size_t position = 3;
    EXPECT_EQ(StandardMessageCodec::readValue(buffer, position), EncodableValue(1.0));
    // readValue() takes the position by reference and leaves it just past the value, which is what
    // lets the next call carry on from there.
    EXPECT_EQ(position, buffer.size());

    // readValue leaves what follows alone.
    Bytes two{0x01, 0x02};
    position = 0;
    EXPECT_EQ(StandardMessageCodec::readValue(two, position), EncodableValue(true));
    EXPECT_EQ(position, 1u);
    EXPECT_EQ(StandardMessageCodec::readValue(two, position), EncodableValue(false));
    EXPECT_EQ(position, 2u);
    // The position now equals the buffer size, so there is no type byte left to read, and running
    // out of input is an error, not a null value.
    EXPECT_THROW(StandardMessageCodec::readValue(two, position), CodecError);
    // A position past the end has to be refused too: an unsigned 2 - 3 would wrap to a huge count
    // of remaining bytes.
    position = 3;
    EXPECT_THROW(StandardMessageCodec::readValue(two, position), CodecError);
}

TEST(StandardMessageCodecTest, RoundTrips) {
    const double inf = std::numeric_limits<double>::infinity();
    // 7680 bytes, so the list needs the 16-bit size form.
    std::vector<std::uint8_t> pixels(1920 * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // Since 7 is odd, the pattern runs through all 256 byte values before it repeats, so a
        // shifted or swapped block would show up.
        pixels[i] = static_cast<std::uint8_t>(i * 7);
    }
    // The map uses a list, a double-keyed map and an empty string in places where plain string
    // keys and scalar values are more usual, and 1 << 33 is too large for the int32 form. NaN has
    // a test of its own, because as a double it doesn't equal itself.
    const EncodableValue values[] = {
        EncodableValue(),
        EncodableValue(std::numeric_limits<std::int32_t>::min()),
        EncodableValue(std::numeric_limits<std::int64_t>::max()),
        EncodableValue(inf),
        EncodableValue(-inf),
        EncodableValue(std::numeric_limits<double>::denorm_min()),
        EncodableValue(std::numeric_limits<double>::max()),
        EncodableValue(u8"日本語 😀 \u0000 ok"),
        EncodableValue(std::string(100000, 'w')),
        EncodableValue(pixels),
        EncodableValue(std::vector<std::int32_t>{std::numeric_limits<std::int32_t>::min(), 0, 1}),
        EncodableValue(std::vector<std::int64_t>{std::numeric_limits<std::int64_t>::min(), 3}),
        EncodableValue(std::vector<double>{0.1, -inf, 1e300}),
        EncodableValue(std::vector<float>{0.1f, -3.5f, std::numeric_limits<float>::max()}),
        EncodableValue(EncodableMap{
            {"path", "/home/u/Videos/Pictavo 2024-01-01 10.00.00.mp4"},
            {"rect",
             EncodableMap{{"x", 10.5}, {"y", 20}, {"w", 300}, {"h", std::int64_t{1} << 33}}},
            {"rects", EncodableList{EncodableList{1.0, 2.0, 3.0, 4.0}, EncodableList{}}},
            {EncodableList{1, 2}, EncodableMap{{2.5, "double key"}}},
            {"overlay", EncodableValue(Bytes{0, 1, 2, 3, 4})},
            {"", EncodableValue()},
        }),
    };
    for (const EncodableValue& value : values) {
        // The trace text is cut to 200 characters because one value holds a string of 100000.
        SCOPED_TRACE(toDebugString(value).substr(0, 200));
        const Bytes encoded = StandardMessageCodec::encode(value);
        const EncodableValue decoded = StandardMessageCodec::decode(encoded);
        EXPECT_EQ(decoded, value);
        // What the encoder wrote must survive decoding and encoding unchanged, unlike the wide
        // int64 a peer may send for a small number.
        EXPECT_EQ(StandardMessageCodec::encode(decoded), encoded);
    }
}

TEST(StandardMessageCodecTest, NaNKeepsItsBits) {
    // The low bits 0x123 set this NaN apart from an ordinary quiet NaN, so replacing it with a
    // standard one on the way would be noticed.
    const std::uint64_t bits = 0x7FF8000000000123ULL;
    const Bytes encoded = StandardMessageCodec::encode(EncodableValue(std::bit_cast<double>(bits)));
    EXPECT_EQ(hex(encoded), "06 00 00 00 00 00 00 00 23 01 00 00 00 00 F8 7F");
    const EncodableValue decoded = StandardMessageCodec::decode(encoded);
    ASSERT_TRUE(decoded.is<double>());
    // Compared as integers, since two NaN doubles are unequal even when their bits are the same.
    EXPECT_EQ(std::bit_cast<std::uint64_t>(*decoded.as<double>()), bits);
}

// Cuts each message at each shorter length, so the end of input falls inside type bytes, sizes,
// padding, numbers, text and nested containers. A prefix must not pass as a smaller valid message.
TEST(StandardMessageCodecTest, EveryTruncationIsACodecError) {
    const Bytes messages[] = {
        {0x03, 0x78, 0x56, 0x34, 0x12},
        {0x04, 0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00},
        {0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  //
         0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F},
        {0x07, 0x03, 'a', 'b', 'c'},
        {0x07, 0xFE, 0x01, 0x00, 'a'},
        {0x07, 0xFF, 0x01, 0x00, 0x00, 0x00, 'a'},
        {0x09, 0x02, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF},
        {0x0E, 0x01, 0x00, 0x00, 0x00, 0x00, 0x80, 0x3F},
        {0x0D, 0x02, 0x07, 0x01, 'a', 0x03, 0x01, 0x00, 0x00, 0x00, 0x07, 0x01, 'b', 0x00},
        {0x0C, 0x02, 0x0C, 0x01, 0x01, 0x0D, 0x01, 0x07, 0x01, 'k', 0x0C, 0x00},
        {0x0C, 0x02, 0x07, 0x03, 'x', 'x', 'x', 0x06,  //
         0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xF0, 0x3F},
    };
    for (const Bytes& message : messages) {
        SCOPED_TRACE(hex(message));
        // The whole message has to decode first; otherwise its prefixes could throw for an
        // unrelated reason and prove nothing.
        ASSERT_NO_THROW(StandardMessageCodec::decode(message));
        // Length 0, the empty message, is included, and the full length is left out. For 07 03 'a'
        // 'b' 'c' this gives five prefixes, of 0 to 4 bytes.
        for (std::size_t length = 0; length < message.size(); ++length) {
            SCOPED_TRACE(length);
            const Bytes prefix(message.begin(), message.begin() + length);
            EXPECT_THROW(StandardMessageCodec::decode(prefix), CodecError);
        }
    }
}

TEST(StandardMessageCodecTest, MalformedInputIsACodecError) {
    struct Case {
        const char* name;
        Bytes bytes;
    };
    // decode() wants the buffer used up exactly, so a byte left over is as wrong as one missing.
    // Types 0 to 14 are in use except 5, which makes 5 and 15 the nearest unknown ones. A list
    // element takes at least one byte and a map entry at least two, so a map of 3 can't fit in the
    // two bytes that follow its size.
    const Case cases[] = {
        {"empty", {}},
        {"trailing byte after null", {0x00, 0x00}},
        {"trailing byte after int32", {0x03, 0x01, 0x00, 0x00, 0x00, 0x09}},
        {"trailing byte after list", {0x0C, 0x00, 0x00}},
        {"type 5", {0x05, 0x00}},
        {"type 15", {0x0F}},
        {"type 16", {0x10}},
        {"type 127", {0x7F}},
        {"type 255", {0xFF}},
        {"unknown type inside a list", {0x0C, 0x01, 0x05}},
        {"unknown type as a map key", {0x0D, 0x01, 0x20, 0x00}},
        {"list shorter than its size", {0x0C, 0x02, 0x00}},
        {"map without a value", {0x0D, 0x01, 0x00}},
        {"string shorter than its size", {0x07, 0x04, 'a', 'b', 'c'}},
        {"16-bit size cut short", {0x07, 0xFE, 0x01}},
        {"32-bit size cut short", {0x07, 0xFF, 0x01, 0x00, 0x00}},
        {"int32 list without its padding", {0x09, 0x01, 0x00}},
        {"int32 list cut short", {0x09, 0x01, 0x00, 0x00, 0x01, 0x00}},
        {"float64 without its padding", {0x06, 0x00, 0x00}},
        {"float64 cut short", {0x06, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
        // Claimed sizes far beyond the message: refused before anything is allocated.
        {"huge string", {0x07, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"huge uint8 list", {0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"huge int32 list", {0x09, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {"huge int64 list", {0x0A, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {"huge float64 list", {0x0B, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {"huge float32 list", {0x0E, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}},
        {"huge list", {0x0C, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00}},
        {"huge map", {0x0D, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00}},
        {"list of 65535 with 3 elements", {0x0C, 0xFE, 0xFF, 0xFF, 0x00, 0x00, 0x00}},
        {"map of 3 with 2 bytes", {0x0D, 0x03, 0x00, 0x00}},
        {"huge list inside a list", {0x0C, 0x01, 0x0C, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_THROW(StandardMessageCodec::decode(c.bytes), CodecError);
    }
}

// Runs the same text through isValidUtf8(), the decoder and the encoder, which have to agree: text
// that one side would refuse must not be sent by the other.
TEST(StandardMessageCodecTest, Utf8IsChecked) {
    struct Case {
        const char* name;
        Bytes text;
        bool valid;
    };
    // Several rows are neighbours across a limit. E0 A0 80 is the smallest three-byte character,
    // and E0 9F BF just below it is overlong. ED 9F BF is the last one before the surrogates,
    // which begin at ED A0 80. F4 8F BF BF is the highest code point, and F4 90 80 80 is one past
    // it.
    const Case cases[] = {
        {"ASCII", {'o', 'k'}, true},
        {"NUL", {0x00}, true},
        {"two bytes", {0xC3, 0xA9}, true},
        {"U+0800", {0xE0, 0xA0, 0x80}, true},
        {"U+D7FF", {0xED, 0x9F, 0xBF}, true},
        {"U+FFFF", {0xEF, 0xBF, 0xBF}, true},
        {"emoji", {0xF0, 0x9F, 0x98, 0x80}, true},
        {"U+10FFFF", {0xF4, 0x8F, 0xBF, 0xBF}, true},
        {"lone continuation", {0x80}, false},
        {"truncated two bytes", {0xC3}, false},
        {"truncated three bytes", {0xE2, 0x82}, false},
        {"truncated four bytes", {'a', 0xF0, 0x9F, 0x98}, false},
        {"overlong NUL", {0xC0, 0x80}, false},
        {"overlong C1", {0xC1, 0xBF}, false},
        {"overlong three bytes", {0xE0, 0x9F, 0xBF}, false},
        {"overlong four bytes", {0xF0, 0x8F, 0xBF, 0xBF}, false},
        {"surrogate", {0xED, 0xA0, 0x80}, false},
        {"above U+10FFFF", {0xF4, 0x90, 0x80, 0x80}, false},
        {"F5", {0xF5, 0x80, 0x80, 0x80}, false},
        {"FF", {0xFF}, false},
        {"bad second continuation", {0xE2, 0x82, 0x41}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The texts are at most four bytes long, so the size always fits the one-byte form and the
        // cast loses nothing.
        Bytes message{0x07, static_cast<std::uint8_t>(c.text.size())};
        message.insert(message.end(), c.text.begin(), c.text.end());
        const std::string text(c.text.begin(), c.text.end());
        EXPECT_EQ(StandardMessageCodec::isValidUtf8(text), c.valid);
        if (c.valid) {
            EXPECT_EQ(StandardMessageCodec::decode(message), EncodableValue(text));
            EXPECT_EQ(StandardMessageCodec::encode(EncodableValue(text)), message);
        } else {
            EXPECT_THROW(StandardMessageCodec::decode(message), CodecError);
            // The encoder refuses what the other side would refuse, and leaves the buffer alone.
            Bytes buffer{0x42};
            // The bad text is the second element, after a valid int32. An encoder that wrote as it
            // went and threw halfway would leave the list header and the number behind in the
            // buffer.
            EXPECT_THROW(
                StandardMessageCodec::writeValue(buffer, EncodableValue(EncodableList{1, text})),
                CodecError);
            EXPECT_EQ(buffer, Bytes{0x42});
        }
    }
}

// Builds the wire form of depth lists, each holding just the next one, with a null in the
// innermost. Depth 2 gives 0C 01 0C 01 00, and depth 0 gives a lone null.
Bytes nestedLists(std::size_t depth) {
    Bytes bytes;
    for (std::size_t i = 0; i < depth; ++i) {
        bytes.push_back(0x0C);
        bytes.push_back(0x01);
    }
    bytes.push_back(0x00);
    return bytes;
}

// Builds the value that nestedLists() of the same depth encodes, working from the inner null
// outwards.
EncodableValue nestedValue(std::size_t depth) {
    EncodableValue value;
    for (std::size_t i = 0; i < depth; ++i) {
        EncodableList list;
        // Moving keeps each step cheap; copying would duplicate the whole nest built so far at
        // each level. The moved-from value is assigned again on the next line, before it is used.
        list.push_back(std::move(value));  // (an initializer list would copy)
        value = EncodableValue(std::move(list));
    }
    return value;
}

TEST(StandardMessageCodecTest, NestingDepthIsLimited) {
    static_assert(StandardMessageCodec::kMaxDepth == 256);
    // The limit counts containers: 256 lists are accepted although the null inside the last one
    // sits a level deeper.
    const Bytes deepest = nestedLists(256);
    EXPECT_EQ(StandardMessageCodec::decode(deepest), nestedValue(256));
    EXPECT_EQ(StandardMessageCodec::encode(nestedValue(256)), deepest);

    // One list more is refused in both directions, so the encoder can't produce a message that the
    // decoder would reject for its depth.
    EXPECT_THROW(StandardMessageCodec::decode(nestedLists(257)), CodecError);
    EXPECT_THROW(StandardMessageCodec::encode(nestedValue(257)), CodecError);
    // Far deeper than any stack would take, without running out of input first.
    EXPECT_THROW(StandardMessageCodec::decode(nestedLists(1'000'000)), CodecError);

    // Maps count as well: {null: {null: … }}.
    Bytes maps;
    // Each round adds a map of one entry with a null key and leaves its value open, and the next
    // map fills it. The final 00 closes the innermost, so the message is well formed and its depth
    // of 257 is the only reason to refuse it.
    for (int i = 0; i < 257; ++i) {
        maps.insert(maps.end(), {0x0D, 0x01, 0x00});
    }
    maps.push_back(0x00);
    EXPECT_THROW(StandardMessageCodec::decode(maps), CodecError);
}

}  // namespace
}  // namespace pictavo
