#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/models/hotkey_binding.h"

// Strictly typed readers for the settings file's fields. Each takes the enclosing object and a
// key; a missing key and a null value mean the same (the fallback, or none), and a value of
// another JSON type throws SettingsFormatError, which makes the whole file count as unreadable.
namespace pictavo::settings_json {

// The value under `key`, or nullptr when the key is missing or holds null.
const Json* present(const Json& object, std::string_view key);

// The value as an integer, or none when it is not one. An integer is a JSON number without a
// fraction or exponent as nlohmann reads it: 60 is, 60.0 and 6e1 are not (they parse as
// floating point), true is not. A whole number above the signed 64-bit range (nlohmann keeps
// up to 2^64 - 1 as unsigned) is not either: no field can hold it and write it back as it was
// read, so it is treated like a value of the wrong type.
std::optional<std::int64_t> asInteger(const Json& value);

std::int64_t integerOr(const Json& object, std::string_view key, std::int64_t fallback);
std::optional<std::int64_t> optionalInteger(const Json& object, std::string_view key);
bool boolOr(const Json& object, std::string_view key, bool fallback);
std::string stringOr(const Json& object, std::string_view key, std::string fallback);
std::optional<std::string> optionalString(const Json& object, std::string_view key);
// An array whose elements are all strings; empty when missing or null.
std::vector<std::string> stringList(const Json& object, std::string_view key);

// A JSON value for an optional field: the value, or null.
Json optionalToJson(const std::optional<std::string>& value);
Json optionalToJson(const std::optional<std::int64_t>& value);

}  // namespace pictavo::settings_json
