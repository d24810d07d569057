/*
 * Reads single values out of a JSON settings object and insists on their type. The keyed readers
 * go through present(), which folds a missing key and null into nullptr, then check the type and
 * leave through wrongType when it doesn't fit. integerOr and stringOr only add a fallback to the
 * optional readers, so the type check for each kind sits in one place.
 */
#include "app/models/settings_json_reader.h"

#include <limits>
#include <utility>

#include "app/models/settings_format_error.h"

namespace pictavo::settings_json {
namespace {

// Has to throw: the callers go on to use the value right after this call as if the type were
// right.
[[noreturn]] void wrongType(std::string_view key, std::string_view expected, const Json& value) {
    throw SettingsFormatError("settings key \"" + std::string(key) + "\" must be " +
                              std::string(expected) + ", not " + value.type_name());
}

}  // namespace

const Json* present(const Json& object, std::string_view key) {
    // A non-object counts as having no keys, so a caller that wants an error for it must check
    // first, as RecordingSettings::fromJson does.
    if (!object.is_object()) {
        return nullptr;
    }
    const auto it = object.find(std::string(key));
    if (it == object.end() || it->is_null()) {
        return nullptr;
    }
    // Points into `object`, so it holds only while that object lives and isn't modified.
    return &*it;
}

std::optional<std::int64_t> asInteger(const Json& value) {
    // Must come first: is_number_integer() is true for unsigned numbers too, so the branch below
    // would convert them without the range check.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        // 9223372036854775807 passes; 9223372036854775808 gives none.
        if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return std::nullopt;
        }
        return static_cast<std::int64_t>(number);
    }
    if (value.is_number_integer()) {
        return value.get<std::int64_t>();
    }
    return std::nullopt;
}

std::int64_t integerOr(const Json& object, std::string_view key, std::int64_t fallback) {
    return optionalInteger(object, key).value_or(fallback);
}

std::optional<std::int64_t> optionalInteger(const Json& object, std::string_view key) {
    const Json* value = present(object, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    const auto number = asInteger(*value);
    // Missing and null are already dealt with, so none here means a wrong type, such as 2.5, or a
    // number out of range.
    if (!number) {
        wrongType(key, "an integer in the signed 64-bit range", *value);
    }
    return number;
}

bool boolOr(const Json& object, std::string_view key, bool fallback) {
    const Json* value = present(object, key);
    if (value == nullptr) {
        return fallback;
    }
    // Nothing is coerced: 0, 1 and "true" all throw.
    if (!value->is_boolean()) {
        wrongType(key, "a boolean", *value);
    }
    return value->get<bool>();
}

std::string stringOr(const Json& object, std::string_view key, std::string fallback) {
    return optionalString(object, key).value_or(std::move(fallback));
}

std::optional<std::string> optionalString(const Json& object, std::string_view key) {
    const Json* value = present(object, key);
    if (value == nullptr) {
        return std::nullopt;
    }
    if (!value->is_string()) {
        wrongType(key, "a string", *value);
    }
    return value->get<std::string>();
}

std::vector<std::string> stringList(const Json& object, std::string_view key) {
    const Json* value = present(object, key);
    if (value == nullptr) {
        return {};
    }
    if (!value->is_array()) {
        wrongType(key, "an array of strings", *value);
    }
    std::vector<std::string> result;
    result.reserve(value->size());
    for (const Json& element : *value) {
        // Null is tolerated for the whole list but not inside it: ["a", null] throws, and the
        // message names the type of the element.
        if (!element.is_string()) {
            wrongType(key, "an array of strings", element);
        }
        result.push_back(element.get<std::string>());
    }
    return result;
}

// Pairs with optionalString, which reads the null back as none.
Json optionalToJson(const std::optional<std::string>& value) {
    return value ? Json(*value) : Json(nullptr);
}

Json optionalToJson(const std::optional<std::int64_t>& value) {
    return value ? Json(*value) : Json(nullptr);
}

}  // namespace pictavo::settings_json
