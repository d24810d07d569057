/*
 * Turns a tree of values into tagged little-endian bytes and back. Writer visits a value, picks a
 * write overload by the held type and recurses into lists and maps; Reader switches on the type
 * byte and recurses the same way, moving one position through the message. Both hand down a depth
 * that starts at 0 in writeValue and readValue, and both work on the whole buffer, so they agree
 * on where padding falls. encode and decode are thin wrappers over those two, with decode also
 * insisting that nothing follows the value.
 */
#include "core/channel/standard_message_codec.h"

#include <bit>
#include <cstring>
#include <limits>
#include <string>
#include <type_traits>

#include "core/channel/channel_errors.h"

namespace pictavo {

namespace {

// These numbers are the wire format, shared by Writer and Reader; renumbering one would make
// messages unreadable to a peer that still uses the old number.
enum TypeByte : std::uint8_t {
    kNull = 0,
    kTrue = 1,
    kFalse = 2,
    kInt32 = 3,
    kInt64 = 4,
    // 5 was the large-integer type of older peers; it is not part of this format.
    kFloat64 = 6,
    kString = 7,
    kUint8List = 8,
    kInt32List = 9,
    kInt64List = 10,
    kFloat64List = 11,
    kList = 12,
    kMap = 13,
    kFloat32List = 14,
};

// A first size byte of 0 to 253 is the size itself, which leaves 254 and 255 free to announce a
// wider integer after it.
constexpr std::uint8_t kSize16 = 254;
constexpr std::uint8_t kSize32 = 255;

// The unsigned integer with the bits of T (for floating-point elements).
template <class T>
struct BitsOf {
    using type = std::make_unsigned_t<T>;
};
// std::make_unsigned does not accept floating-point types, so these specializations name the
// integer by hand. It must have the same width as T, because std::bit_cast requires equal sizes.
template <>
struct BitsOf<float> {
    using type = std::uint32_t;
};
template <>
struct BitsOf<double> {
    using type = std::uint64_t;
};
template <class T>
using Bits = typename BitsOf<T>::type;

// ---- Writing --------------------------------------------------------------------------------

class Writer {
public:
    // The buffer may already hold earlier values. They are kept, and their length counts towards
    // the padding of what is appended next.
    explicit Writer(std::vector<std::uint8_t>& out) : out_(out) {}

    // Overload resolution on the held type selects the write function, and with it the type byte.
    // Only lists and maps use depth; the other overloads ignore it.
    void value(const EncodableValue& value, std::size_t depth) {
        value.visit([&](const auto& held) { write(held, depth); });
    }

private:
    void byte(std::uint8_t b) { out_.push_back(b); }

    // Shifts the lowest byte out first, so the output does not depend on the host's byte order:
    // the int32 258 (0x102) becomes 02 01 00 00.
    template <class T>
    void scalar(T value) {
        auto bits = std::bit_cast<Bits<T>>(value);
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            out_.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
        }
    }

    void align(std::size_t alignment) {
        while (out_.size() % alignment != 0) {
            out_.push_back(0);
        }
    }

    // Picks the shortest form that fits: 253 is the single byte FD, 254 becomes FE FE 00, and
    // 65536 becomes FF 00 00 01 00.
    void size(std::size_t count) {
        if (count < kSize16) {
            byte(static_cast<std::uint8_t>(count));
        } else if (count <= std::numeric_limits<std::uint16_t>::max()) {
            byte(kSize16);
            scalar(static_cast<std::uint16_t>(count));
        } else if (count <= std::numeric_limits<std::uint32_t>::max()) {
            byte(kSize32);
            scalar(static_cast<std::uint32_t>(count));
        } else {
            throw CodecError("cannot encode a size of " + std::to_string(count) +
                             " (more than 32 bits)");
        }
    }

    // The order type, size, padding, elements must match Reader::elements. Padding is written even
    // for an empty list. An int32 list of two at the start of a buffer has its type at byte 0, its
    // size at 1, two zero bytes, and its elements from byte 4.
    template <class T>
    void elements(std::uint8_t type, const std::vector<T>& list) {
        byte(type);
        size(list.size());
        align(sizeof(T));
        // On a little-endian host the vector's memory already has the wire layout, so it is
        // appended in one block; other hosts go element by element through scalar.
        if constexpr (std::endian::native == std::endian::little) {
            const auto* first = reinterpret_cast<const std::uint8_t*>(list.data());
            out_.insert(out_.end(), first, first + list.size() * sizeof(T));
        } else {
            for (T element : list) {
                scalar(element);
            }
        }
    }

    void write(std::monostate, std::size_t) { byte(kNull); }
    void write(bool value, std::size_t) { byte(value ? kTrue : kFalse); }
    void write(std::int32_t value, std::size_t) {
        byte(kInt32);
        scalar(value);
    }
    // A round trip keeps the number but not the width: 5 held as an int64 decodes as an int32,
    // while 2147483648 stays an int64.
    void write(std::int64_t value, std::size_t) {
        if (value >= std::numeric_limits<std::int32_t>::min() &&
            value <= std::numeric_limits<std::int32_t>::max()) {
            write(static_cast<std::int32_t>(value), 0);
            return;
        }
        byte(kInt64);
        scalar(value);
    }
    void write(double value, std::size_t) {
        byte(kFloat64);
        // Padding comes after the type byte. For a float64 at the start of a buffer the type is
        // byte 0, seven zeros follow, and the data starts at byte 8.
        align(8);
        scalar(value);
    }
    void write(const std::string& text, std::size_t) {
        if (!StandardMessageCodec::isValidUtf8(text)) {
            throw CodecError("cannot encode a string that is not valid UTF-8");
        }
        byte(kString);
        // The size counts bytes, not characters, so a lone é is written with size 2.
        size(text.size());
        out_.insert(out_.end(), text.begin(), text.end());
    }
    void write(const std::vector<std::uint8_t>& list, std::size_t) { elements(kUint8List, list); }
    void write(const std::vector<std::int32_t>& list, std::size_t) { elements(kInt32List, list); }
    void write(const std::vector<std::int64_t>& list, std::size_t) { elements(kInt64List, list); }
    void write(const std::vector<double>& list, std::size_t) { elements(kFloat64List, list); }
    void write(const std::vector<float>& list, std::size_t) { elements(kFloat32List, list); }
    void write(const EncodableList& list, std::size_t depth) {
        enter(depth);
        byte(kList);
        size(list.size());
        for (const EncodableValue& element : list) {
            value(element, depth + 1);
        }
    }
    // Entries are written in the order the map iterates, without sorting, each key directly before
    // its value.
    void write(const EncodableMap& map, std::size_t depth) {
        enter(depth);
        byte(kMap);
        size(map.size());
        for (const auto& [key, element] : map) {
            value(key, depth + 1);
            value(element, depth + 1);
        }
    }

    // The depth is the number of lists and maps around this one. The outermost has 0, the 256th
    // level has 255 and passes, and the next one throws. A number or string inside the 256th level
    // is still accepted, since it never calls enter.
    static void enter(std::size_t depth) {
        if (depth >= StandardMessageCodec::kMaxDepth) {
            throw CodecError("cannot encode lists or maps nested deeper than " +
                             std::to_string(StandardMessageCodec::kMaxDepth));
        }
    }

    std::vector<std::uint8_t>& out_;
};

// ---- Reading --------------------------------------------------------------------------------

class Reader {
public:
    Reader(std::span<const std::uint8_t> bytes, std::size_t position)
        : bytes_(bytes), position_(position) {
        // Establishes that position_ is at most bytes_.size(), which the subtraction in
        // remaining() relies on. A position equal to the size passes here and fails at the first
        // type byte as truncated.
        if (position_ > bytes_.size()) {
            fail("read position past the end of the message");
        }
    }

    std::size_t position() const { return position_; }

    EncodableValue value(std::size_t depth) {
        const std::size_t start = position_;
        const std::uint8_t type = byte("a type byte");
        switch (type) {
            case kNull:
                return EncodableValue();
            case kTrue:
                return EncodableValue(true);
            case kFalse:
                return EncodableValue(false);
            case kInt32:
                return EncodableValue(scalar<std::int32_t>("an int32"));
            case kInt64:
                return EncodableValue(scalar<std::int64_t>("an int64"));
            case kFloat64:
                align(8, "a float64");
                return EncodableValue(scalar<double>("a float64"));
            case kString:
                return EncodableValue(string());
            case kUint8List:
                return EncodableValue(elements<std::uint8_t>("a uint8 list"));
            case kInt32List:
                return EncodableValue(elements<std::int32_t>("an int32 list"));
            case kInt64List:
                return EncodableValue(elements<std::int64_t>("an int64 list"));
            case kFloat64List:
                return EncodableValue(elements<double>("a float64 list"));
            case kFloat32List:
                return EncodableValue(elements<float>("a float32 list"));
            case kList:
                return EncodableValue(list(depth));
            case kMap:
                return EncodableValue(map(depth));
            default:
                // Step back so that the error names the offset of the type byte, not of the byte
                // after it.
                position_ = start;
                fail("unknown type byte " + std::to_string(type));
        }
    }

private:
    // Reports the current position, so callers check first and advance afterwards; the offset then
    // points to the start of the item that failed.
    [[noreturn]] void fail(const std::string& what) const {
        throw CodecError(what + " at byte " + std::to_string(position_));
    }

    std::size_t remaining() const { return bytes_.size() - position_; }

    // Fails unless `count` more bytes are there; never computes past the end.
    void need(std::size_t count, std::string_view what) const {
        if (count > remaining()) {
            fail("truncated message: " + std::string(what) + " needs " + std::to_string(count) +
                 " bytes, " + std::to_string(remaining()) + " left");
        }
    }

    std::uint8_t byte(std::string_view what) {
        need(1, what);
        return bytes_[position_++];
    }

    template <class T>
    T scalar(std::string_view what) {
        need(sizeof(T), what);
        Bits<T> bits = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) {
            // The inner cast widens the byte before the shift, because an int could not be shifted
            // by up to 56 bits for a 64-bit T. The outer cast narrows the result again where a
            // small type was promoted to int.
            bits |= static_cast<Bits<T>>(static_cast<Bits<T>>(bytes_[position_ + i]) << (8 * i));
        }
        position_ += sizeof(T);
        return std::bit_cast<T>(bits);
    }

    void align(std::size_t alignment, std::string_view what) {
        // The outer modulo turns a full step into none: with alignment 8, position 9 gives 7 bytes
        // of padding and position 16 gives 0, not 8.
        const std::size_t padding = (alignment - position_ % alignment) % alignment;
        need(padding, what);
        position_ += padding;
    }

    // The bytes FE 2C 01 read as 300. The result is at most 2^32 - 1, the bound that the
    // multiplication in elements depends on.
    std::size_t size(std::string_view what) {
        const std::uint8_t first = byte(what);
        if (first < kSize16) {
            return first;
        }
        if (first == kSize16) {
            return scalar<std::uint16_t>(what);
        }
        return scalar<std::uint32_t>(what);
    }

    std::string string() {
        const std::size_t count = size("a string size");
        need(count, "a string");
        std::string text(reinterpret_cast<const char*>(bytes_.data() + position_), count);
        // Invalid UTF-8 is rejected rather than repaired. std::string in this program always
        // holds UTF-8 (it becomes a QString, a file path, a JSON string), the Dart peer of this
        // format decodes strictly and fails on it too, and substituting U+FFFD would silently
        // change a path or a name in transit; it also keeps decode→encode byte-exact, since the
        // encoder refuses such strings.
        if (!StandardMessageCodec::isValidUtf8(text)) {
            fail("string is not valid UTF-8");
        }
        // Advance only after the UTF-8 check, so that a failure reports where the text begins.
        position_ += count;
        return text;
    }

    template <class T>
    std::vector<T> elements(std::string_view what) {
        const std::size_t count = size(what);
        // Runs for an empty list too, since the writer pads before it knows of any elements to
        // copy.
        align(sizeof(T), what);
        // count < 2^32 and sizeof(T) <= 8: the product cannot overflow a 64-bit size_t.
        static_assert(sizeof(std::size_t) >= 8);
        need(count * sizeof(T), what);
        if constexpr (std::is_same_v<T, std::uint8_t>) {
            // Pixels of an overlay can be megabytes: copy them once, without zeroing first.
            const auto* first = bytes_.data() + position_;
            position_ += count;
            return std::vector<std::uint8_t>(first, first + count);
        } else {
            std::vector<T> list(count);
            if constexpr (std::endian::native == std::endian::little) {
                if (count != 0) {
                    std::memcpy(list.data(), bytes_.data() + position_, count * sizeof(T));
                }
                position_ += count * sizeof(T);
            } else {
                // scalar moves position_ itself, so this branch adds nothing to it afterwards.
                for (T& element : list) {
                    element = scalar<T>(what);
                }
            }
            return list;
        }
    }

    // The same bound as Writer::enter, so nesting that the encoder accepts is also accepted here.
    void enter(std::size_t depth) const {
        if (depth >= StandardMessageCodec::kMaxDepth) {
            fail("lists or maps nested deeper than " +
                 std::to_string(StandardMessageCodec::kMaxDepth));
        }
    }

    EncodableList list(std::size_t depth) {
        enter(depth);
        const std::size_t count = size("a list size");
        // Every element takes at least its type byte.
        need(count, "a list");
        EncodableList list;
        // The check above limits count to the bytes left, so this reservation stays proportional
        // to the message's real length.
        list.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            list.push_back(value(depth + 1));
        }
        return list;
    }

    EncodableMap map(std::size_t depth) {
        enter(depth);
        const std::size_t count = size("a map size");
        // Every entry takes at least the type bytes of its key and its value.
        need(count * 2, "a map");
        EncodableMap map;
        map.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            // Key and value are read in separate statements because the order of evaluating
            // function arguments is unspecified, and the key comes first in the bytes.
            EncodableValue key = value(depth + 1);
            EncodableValue element = value(depth + 1);
            map.append(std::move(key), std::move(element));
        }
        return map;
    }

    // A view of the caller's bytes, which must stay alive while the Reader is used. It spans the
    // whole message, not just the value, because align counts from its start.
    std::span<const std::uint8_t> bytes_;
    // The next unread byte. Each advance follows a need check, so it never passes bytes_.size().
    std::size_t position_;
};

}  // namespace

std::vector<std::uint8_t> StandardMessageCodec::encode(const EncodableValue& value) {
    std::vector<std::uint8_t> buffer;
    writeValue(buffer, value);
    return buffer;
}

EncodableValue StandardMessageCodec::decode(std::span<const std::uint8_t> bytes) {
    std::size_t position = 0;
    EncodableValue value = readValue(bytes, position);
    if (position != bytes.size()) {
        throw CodecError(std::to_string(bytes.size() - position) +
                         " bytes left over after the value at byte " + std::to_string(position));
    }
    return value;
}

void StandardMessageCodec::writeValue(std::vector<std::uint8_t>& buffer,
                                      const EncodableValue& value) {
    // A failure can come late: a bad string inside a list is found after the list's type byte and
    // size were already appended. This length is what the handler cuts back to.
    const std::size_t start = buffer.size();
    try {
        Writer(buffer).value(value, 0);
    } catch (...) {
        // Leave the buffer as it was, not with half a value.
        buffer.resize(start);
        throw;
    }
}

EncodableValue StandardMessageCodec::readValue(std::span<const std::uint8_t> bytes,
                                               std::size_t& position) {
    Reader reader(bytes, position);
    EncodableValue value = reader.value(0);
    // Reached only when the whole value was read; if reading throws, the caller's position keeps
    // its old value.
    position = reader.position();
    return value;
}

// Checks one sequence per round and accepts empty text. For E2 82 AC (the euro sign) the lead E2
// asks for two continuation bytes, 82 and AC are both within 80..BF, and p moves on by 3.
bool StandardMessageCodec::isValidUtf8(std::string_view text) {
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p != end) {
        const unsigned char lead = *p;
        if (lead < 0x80) {
            ++p;
            continue;
        }
        // The continuation bytes after the lead and the allowed range of the first of them
        // (Unicode Table 3-7, Well-Formed UTF-8 Byte Sequences).
        std::size_t continuation;
        // The default range of a continuation byte; only the leads E0, ED, F0 and F4 narrow it
        // below.
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            continuation = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            continuation = 2;
            if (lead == 0xE0) {
                low = 0xA0;  // no overlong forms
            } else if (lead == 0xED) {
                high = 0x9F;  // no surrogates
            }
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            continuation = 3;
            if (lead == 0xF0) {
                low = 0x90;  // no overlong forms
            } else if (lead == 0xF4) {
                high = 0x8F;  // nothing above U+10FFFF
            }
        } else {
            return false;  // a continuation byte, C0, C1 or F5..FF
        }
        // end - p counts the lead as well, so it must be greater than continuation. E2 82 at the
        // end of the text gives 2 <= 2 and is rejected before p[2] is read.
        if (static_cast<std::size_t>(end - p) <= continuation) {
            return false;
        }
        // Only the first continuation byte has a range that depends on the lead: E0 80 80 fails
        // here because 80 is below A0.
        if (p[1] < low || p[1] > high) {
            return false;
        }
        for (std::size_t i = 2; i <= continuation; ++i) {
            if (p[i] < 0x80 || p[i] > 0xBF) {
                return false;
            }
        }
        p += continuation + 1;
    }
    return true;
}

}  // namespace pictavo
