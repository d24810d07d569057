#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace pictavo {

class EncodableValue;

// A list of values, in order.
using EncodableList = std::vector<EncodableValue>;

// A map of value to value that keeps its entries in insertion order, so a value encodes to the
// same bytes every time and a decoded map re-encodes byte for byte. Lookups are linear: the maps
// that cross the channels (method arguments) have a handful of entries.
//
// `set` and the initializer list keep one entry per key (a repeated key replaces the value in
// place). `append` adds an entry without looking: the decoder uses it, so a message that repeats
// a key decodes to a map that still holds both entries and re-encodes to the same bytes; `find`
// then answers with the first of them.
class EncodableMap {
public:
    using Entry = std::pair<EncodableValue, EncodableValue>;
    using iterator = std::vector<Entry>::iterator;
    using const_iterator = std::vector<Entry>::const_iterator;

    EncodableMap() = default;
    EncodableMap(std::initializer_list<Entry> entries);

    // (Defined after EncodableValue: an Entry is incomplete until then.)
    std::size_t size() const;
    bool empty() const;
    iterator begin();
    iterator end();
    const_iterator begin() const;
    const_iterator end() const;
    const std::vector<Entry>& entries() const { return entries_; }
    void reserve(std::size_t count);
    void clear();

    // The value stored under a string key, or nullptr: find("path").
    const EncodableValue* find(std::string_view key) const;
    EncodableValue* find(std::string_view key);
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    // The value stored under any key, or nullptr: find(EncodableValue(1)). (A template only so
    // that a string literal is not ambiguous between the two.)
    template <std::same_as<EncodableValue> Key>
    const EncodableValue* find(const Key& key) const {
        return findValue(key);
    }
    template <std::same_as<EncodableValue> Key>
    EncodableValue* find(const Key& key) {
        return const_cast<EncodableValue*>(findValue(key));
    }
    template <std::same_as<EncodableValue> Key>
    bool contains(const Key& key) const {
        return findValue(key) != nullptr;
    }

    // Stores `value` under `key`: replaces the value of an existing entry in place, or appends.
    EncodableValue& set(EncodableValue key, EncodableValue value);
    // Appends an entry without looking for the key.
    EncodableValue& append(EncodableValue key, EncodableValue value);
    // The value under `key`, appending a null entry first when there is none (like std::map).
    EncodableValue& operator[](const EncodableValue& key);
    // Removes every entry with this key; answers how many there were.
    std::size_t erase(const EncodableValue& key);

    // Same entries in the same order.
    friend bool operator==(const EncodableMap& a, const EncodableMap& b);

private:
    const EncodableValue* findValue(const EncodableValue& key) const;

    std::vector<Entry> entries_;
};

// Which of its alternatives an EncodableValue holds, in the order of the variant.
enum class EncodableType {
    null,
    boolean,
    int32,
    int64,
    float64,
    string,
    uint8List,
    int32List,
    int64List,
    float64List,
    float32List,
    list,
    map,
};

// What the constructors of EncodableValue take: a bool only when it is one, any other integer
// type as a number, and an enum not at all.
template <class T>
concept ExactlyBool = std::same_as<T, bool>;
template <class T>
concept IntegerNumber = std::integral<T> && !std::same_as<T, bool>;
template <class T>
concept Enumeration = std::is_enum_v<T>;

// One value of the standard message codec.
//
// Construction is implicit from the C++ types that match an alternative:
//   EncodableValue()  EncodableValue(nullptr)        null
//   EncodableValue(true)                             bool (only a real bool, never a pointer)
//   EncodableValue(42)                               int32 (int and the narrower integer types)
//   EncodableValue(std::int64_t{1} << 40)            int64 (64-bit integer types and uint32;
//                                                    a uint64 above INT64_MAX throws out_of_range)
//   EncodableValue(1.5)                              float64 (float widens to double)
//   EncodableValue("text"), std::string(_view), u8"…" string (UTF-8)
//   std::vector<uint8_t|int32_t|int64_t|double|float>, EncodableList, EncodableMap
// Other pointers are rejected at compile time, so a `const char*` never turns into a bool.
//
// Equality: the same alternative and equal contents, except that int32 and int64 compare by
// their number. The codec writes an int64 that fits in 32 bits as int32, so `int64 5` comes back
// as `int32 5`, and the two must stay equal. Doubles compare as doubles (NaN != NaN).
class EncodableValue {
public:
    using Variant = std::variant<std::monostate, bool, std::int32_t, std::int64_t, double,
                                 std::string, std::vector<std::uint8_t>, std::vector<std::int32_t>,
                                 std::vector<std::int64_t>, std::vector<double>, std::vector<float>,
                                 EncodableList, EncodableMap>;

    EncodableValue() = default;
    EncodableValue(std::nullptr_t) {}
    EncodableValue(std::monostate) {}

    template <ExactlyBool T>
    EncodableValue(T value) : value_(value) {}

    template <IntegerNumber T>
    EncodableValue(T value) : value_(fromInteger(value)) {}

    EncodableValue(double value) : value_(value) {}

    EncodableValue(const char* text) : value_(std::string(text)) {}
    EncodableValue(char* text) : value_(std::string(text)) {}
    EncodableValue(std::string text) : value_(std::move(text)) {}
    EncodableValue(std::string_view text) : value_(std::string(text)) {}
    EncodableValue(const char8_t* text) : EncodableValue(std::u8string_view(text)) {}
    EncodableValue(std::u8string_view text)
        : value_(std::string(reinterpret_cast<const char*>(text.data()), text.size())) {}

    EncodableValue(std::vector<std::uint8_t> list) : value_(std::move(list)) {}
    EncodableValue(std::vector<std::int32_t> list) : value_(std::move(list)) {}
    EncodableValue(std::vector<std::int64_t> list) : value_(std::move(list)) {}
    EncodableValue(std::vector<double> list) : value_(std::move(list)) {}
    EncodableValue(std::vector<float> list) : value_(std::move(list)) {}
    EncodableValue(EncodableList list) : value_(std::move(list)) {}
    EncodableValue(EncodableMap map) : value_(std::move(map)) {}

    // Any other pointer would silently become a bool, and an enum a double.
    template <class T>
    EncodableValue(T*) = delete;
    template <Enumeration T>
    EncodableValue(T) = delete;

    EncodableType type() const { return static_cast<EncodableType>(value_.index()); }
    bool isNull() const { return std::holds_alternative<std::monostate>(value_); }

    // The alternative T exactly (std::get_if): nullptr when the value holds another one.
    template <class T>
    bool is() const {
        return std::holds_alternative<T>(value_);
    }
    template <class T>
    const T* as() const {
        return std::get_if<T>(&value_);
    }
    template <class T>
    T* as() {
        return std::get_if<T>(&value_);
    }

    // Any integer, int32 or int64.
    std::optional<std::int64_t> asInteger() const;
    // Any number: an integer or a float64, as a double.
    std::optional<double> asNumber() const;
    std::optional<bool> asBool() const;
    // The string, or nullptr.
    const std::string* asString() const { return as<std::string>(); }
    const EncodableList* asList() const { return as<EncodableList>(); }
    const EncodableMap* asMap() const { return as<EncodableMap>(); }

    // For a map, the value under a string key; nullptr when there is none or this is no map.
    const EncodableValue* find(std::string_view key) const;
    EncodableValue* find(std::string_view key);

    const Variant& variant() const { return value_; }
    Variant& variant() { return value_; }

    template <class Visitor>
    decltype(auto) visit(Visitor&& visitor) const {
        return std::visit(std::forward<Visitor>(visitor), value_);
    }

    friend bool operator==(const EncodableValue& a, const EncodableValue& b);

private:
    template <IntegerNumber T>
    static Variant fromInteger(T value) {
        if constexpr (sizeof(T) < sizeof(std::int32_t) ||
                      (sizeof(T) == sizeof(std::int32_t) && std::is_signed_v<T>)) {
            return Variant(std::in_place_type<std::int32_t>, static_cast<std::int32_t>(value));
        } else if constexpr (std::is_signed_v<T> || sizeof(T) < sizeof(std::int64_t)) {
            return Variant(std::in_place_type<std::int64_t>, static_cast<std::int64_t>(value));
        } else {
            if (value > static_cast<T>(std::numeric_limits<std::int64_t>::max())) {
                throw std::out_of_range("EncodableValue: unsigned integer does not fit in int64");
            }
            return Variant(std::in_place_type<std::int64_t>, static_cast<std::int64_t>(value));
        }
    }

    Variant value_;
};

inline std::size_t EncodableMap::size() const {
    return entries_.size();
}
inline bool EncodableMap::empty() const {
    return entries_.empty();
}
inline EncodableMap::iterator EncodableMap::begin() {
    return entries_.begin();
}
inline EncodableMap::iterator EncodableMap::end() {
    return entries_.end();
}
inline EncodableMap::const_iterator EncodableMap::begin() const {
    return entries_.begin();
}
inline EncodableMap::const_iterator EncodableMap::end() const {
    return entries_.end();
}
inline void EncodableMap::reserve(std::size_t count) {
    entries_.reserve(count);
}
inline void EncodableMap::clear() {
    entries_.clear();
}

// The name of a type ("int32", "map", …) for messages.
std::string_view encodableTypeName(EncodableType type);

// A readable form for test failures and diagnostics, e.g. {"a": [1, 2.5, "x"]}.
std::string toDebugString(const EncodableValue& value);
std::ostream& operator<<(std::ostream& out, const EncodableValue& value);
std::ostream& operator<<(std::ostream& out, const EncodableMap& map);

}  // namespace pictavo
