/*
 * Implements lookup, comparison and debug printing for the dynamic values sent over channels. A
 * map is a plain vector of entries, so each lookup scans from the front, and the lookups by value
 * rest on the equality of EncodableValue, which in turn compares nested lists and maps
 * recursively. Printing appends to one string that is passed down through the nested values, and
 * both stream operators build that string first and then write it out.
 */
#include "core/channel/encodable_value.h"

#include <charconv>
#include <ostream>

namespace pictavo {

// ---- EncodableMap ---------------------------------------------------------------------------

EncodableMap::EncodableMap(std::initializer_list<Entry> entries) {
    // A repeated key goes through set and replaces the earlier value, so this may reserve more
    // than is used.
    entries_.reserve(entries.size());
    for (const Entry& entry : entries) {
        set(entry.first, entry.second);
    }
}

const EncodableValue* EncodableMap::find(std::string_view key) const {
    for (const Entry& entry : entries_) {
        // Keys of other types give nullptr here and are skipped, so a map may mix string and
        // integer keys.
        const std::string* text = entry.first.asString();
        if (text != nullptr && *text == key) {
            return &entry.second;
        }
    }
    return nullptr;
}

EncodableValue* EncodableMap::find(std::string_view key) {
    // Casting const away is sound because this overload runs only on a non-const map, which owns
    // the entry.
    return const_cast<EncodableValue*>(std::as_const(*this).find(key));
}

const EncodableValue* EncodableMap::findValue(const EncodableValue& key) const {
    for (const Entry& entry : entries_) {
        // Uses the value equality below, so a key stored as int64 5 is found by int32 5. A NaN key
        // equals nothing, itself included, and is never found.
        if (entry.first == key) {
            return &entry.second;
        }
    }
    return nullptr;
}

EncodableValue& EncodableMap::set(EncodableValue key, EncodableValue value) {
    // An EncodableValue argument selects the template overload of find, which compares whole
    // values and not just string keys.
    if (EncodableValue* existing = find(key)) {
        *existing = std::move(value);
        return *existing;
    }
    return append(std::move(key), std::move(value));
}

EncodableValue& EncodableMap::append(EncodableValue key, EncodableValue value) {
    // Growth may move the entries, so references and pointers obtained earlier from find, set or
    // operator[] must not be kept across an append.
    entries_.emplace_back(std::move(key), std::move(value));
    return entries_.back().second;
}

EncodableValue& EncodableMap::operator[](const EncodableValue& key) {
    if (EncodableValue* existing = find(key)) {
        return *existing;
    }
    // append takes the key by value, so it is copied before the vector grows; a key that refers
    // into this same map stays usable.
    return append(key, EncodableValue());
}

std::size_t EncodableMap::erase(const EncodableValue& key) {
    return std::erase_if(entries_, [&](const Entry& entry) { return entry.first == key; });
}

bool operator==(const EncodableMap& a, const EncodableMap& b) {
    // Order counts: {"a": 1, "b": 2} differs from {"b": 2, "a": 1}.
    return a.entries_ == b.entries_;
}

// ---- EncodableValue -------------------------------------------------------------------------

std::optional<std::int64_t> EncodableValue::asInteger() const {
    if (const auto* value = as<std::int32_t>()) {
        return *value;
    }
    if (const auto* value = as<std::int64_t>()) {
        return *value;
    }
    return std::nullopt;
}

std::optional<double> EncodableValue::asNumber() const {
    if (const auto* value = as<double>()) {
        return *value;
    }
    if (auto integer = asInteger()) {
        // A double holds integers exactly only up to 2^53 in magnitude; larger int64 values may be
        // rounded.
        return static_cast<double>(*integer);
    }
    return std::nullopt;
}

std::optional<bool> EncodableValue::asBool() const {
    if (const auto* value = as<bool>()) {
        return *value;
    }
    return std::nullopt;
}

const EncodableValue* EncodableValue::find(std::string_view key) const {
    const EncodableMap* map = asMap();
    return map != nullptr ? map->find(key) : nullptr;
}

EncodableValue* EncodableValue::find(std::string_view key) {
    EncodableMap* map = as<EncodableMap>();
    return map != nullptr ? map->find(key) : nullptr;
}

bool operator==(const EncodableValue& a, const EncodableValue& b) {
    // Different alternatives are equal only when both are integers: int32 5 equals int64 5, but
    // int32 5 does not equal float64 5.0, because asInteger is empty for a double.
    if (a.value_.index() != b.value_.index()) {
        auto left = a.asInteger();
        auto right = b.asInteger();
        return left.has_value() && right.has_value() && *left == *right;
    }
    return a.value_ == b.value_;
}

// ---- Diagnostics ----------------------------------------------------------------------------

std::string_view encodableTypeName(EncodableType type) {
    // There is no default case, which lets compilers warn when an enumerator is added without a
    // name. The return after the switch covers values outside the enumeration.
    switch (type) {
        case EncodableType::null:
            return "null";
        case EncodableType::boolean:
            return "bool";
        case EncodableType::int32:
            return "int32";
        case EncodableType::int64:
            return "int64";
        case EncodableType::float64:
            return "float64";
        case EncodableType::string:
            return "string";
        case EncodableType::uint8List:
            return "uint8 list";
        case EncodableType::int32List:
            return "int32 list";
        case EncodableType::int64List:
            return "int64 list";
        case EncodableType::float64List:
            return "float64 list";
        case EncodableType::float32List:
            return "float32 list";
        case EncodableType::list:
            return "list";
        case EncodableType::map:
            return "map";
    }
    return "unknown";
}

namespace {

// Typed lists can hold megabytes of pixels; a diagnostic shows their start.
constexpr std::size_t kMaxPrintedElements = 32;

template <class T>
void printNumber(std::string& out, T value) {
    // to_chars writes no terminating zero, so the length comes from result.ptr. The buffer exceeds
    // the longest int64 (20 characters) and the longest shortest-form double (24), hence no check
    // of result.ec.
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

void printString(std::string& out, const std::string& text) {
    out += '"';
    for (char c : text) {
        // Where char is signed, UTF-8 bytes from 0x80 up would be negative and pass the test for
        // control characters. As unsigned they fall through and are copied unchanged.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            static constexpr char kHex[] = "0123456789abcdef";
            out += "\\x";
            // The high four bits come first, then the low four: byte 0x1F becomes \x1f.
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        } else {
            out += c;
        }
    }
    out += '"';
}

template <class T>
void printTypedList(std::string& out, std::string_view prefix, const std::vector<T>& list) {
    out += prefix;
    out += '[';
    for (std::size_t i = 0; i < list.size() && i < kMaxPrintedElements; ++i) {
        if (i > 0) {
            out += ", ";
        }
        if constexpr (std::is_same_v<T, std::uint8_t>) {
            printNumber(out, static_cast<unsigned>(list[i]));
        } else {
            printNumber(out, list[i]);
        }
    }
    // A list of 40 elements prints the first 32, then ", … 8 more".
    if (list.size() > kMaxPrintedElements) {
        out += ", … ";
        printNumber(out, list.size() - kMaxPrintedElements);
        out += " more";
    }
    out += ']';
}

// Declared ahead because printMap and print call each other for nested maps.
void print(std::string& out, const EncodableValue& value);

void printMap(std::string& out, const EncodableMap& map) {
    out += '{';
    bool first = true;
    for (const auto& [key, entry] : map) {
        if (!first) {
            out += ", ";
        }
        first = false;
        print(out, key);
        out += ": ";
        print(out, entry);
    }
    out += '}';
}

void print(std::string& out, const EncodableValue& value) {
    // The chain picks its branch at compile time for each alternative. The closing static_assert
    // stops the build if the variant gains a type that has no branch here.
    value.visit([&out](const auto& held) {
        using T = std::decay_t<decltype(held)>;
        if constexpr (std::is_same_v<T, std::monostate>) {
            out += "null";
        } else if constexpr (std::is_same_v<T, bool>) {
            out += held ? "true" : "false";
        } else if constexpr (std::is_same_v<T, std::int32_t>) {
            printNumber(out, held);
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
            printNumber(out, held);
            // The suffix tells the widths apart in diagnostics: int64 5 prints as 5L and int32 5
            // as 5, although the two compare equal.
            out += 'L';
        } else if constexpr (std::is_same_v<T, double>) {
            // Shortest round-trip form, so 1.0 prints as 1 and looks like an int32.
            printNumber(out, held);
        } else if constexpr (std::is_same_v<T, std::string>) {
            printString(out, held);
        } else if constexpr (std::is_same_v<T, std::vector<std::uint8_t>>) {
            printTypedList(out, "u8", held);
        } else if constexpr (std::is_same_v<T, std::vector<std::int32_t>>) {
            printTypedList(out, "i32", held);
        } else if constexpr (std::is_same_v<T, std::vector<std::int64_t>>) {
            printTypedList(out, "i64", held);
        } else if constexpr (std::is_same_v<T, std::vector<double>>) {
            printTypedList(out, "f64", held);
        } else if constexpr (std::is_same_v<T, std::vector<float>>) {
            printTypedList(out, "f32", held);
        } else if constexpr (std::is_same_v<T, EncodableList>) {
            out += '[';
            // Unlike the typed lists, a general list is printed in full, however long it is.
            for (std::size_t i = 0; i < held.size(); ++i) {
                if (i > 0) {
                    out += ", ";
                }
                print(out, held[i]);
            }
            out += ']';
        } else {
            static_assert(std::is_same_v<T, EncodableMap>);
            printMap(out, held);
        }
    });
}

}  // namespace

std::string toDebugString(const EncodableValue& value) {
    std::string out;
    print(out, value);
    return out;
}

std::ostream& operator<<(std::ostream& out, const EncodableValue& value) {
    return out << toDebugString(value);
}

std::ostream& operator<<(std::ostream& out, const EncodableMap& map) {
    std::string text;
    printMap(text, map);
    return out << text;
}

}  // namespace pictavo
