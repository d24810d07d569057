#include "recorder/plugin/argument_reader.h"

#include <cmath>
#include <limits>

namespace pictavo::recorder {
namespace {

std::string quoted(std::string_view key) {
    return "\"" + std::string(key) + "\"";
}

template <typename T>
std::vector<double> widened(const std::vector<T>& items) {
    return std::vector<double>(items.begin(), items.end());
}

bool allFinite(const std::vector<double>& values) {
    for (const double value : values) {
        if (!std::isfinite(value)) {
            return false;
        }
    }
    return true;
}

}  // namespace

ArgumentReader::ArgumentReader(const EncodableValue& arguments, std::string method)
    : map_(arguments.asMap()), method_(std::move(method)) {
    if (!map_) {
        throw error("the argument must be a map, got " +
                    std::string(encodableTypeName(arguments.type())));
    }
}

const EncodableValue& ArgumentReader::value(std::string_view key) const {
    const EncodableValue* found = map_->find(key);
    if (!found) {
        throw error(quoted(key) + " is missing");
    }
    return *found;
}

bool ArgumentReader::boolean(std::string_view key) const {
    const EncodableValue& found = value(key);
    const std::optional<bool> flag = found.asBool();
    if (!flag) {
        throw wrongType(key, "a bool", found);
    }
    return *flag;
}

std::int64_t ArgumentReader::integer(std::string_view key) const {
    const EncodableValue& found = value(key);
    const std::optional<std::int64_t> number = found.asInteger();
    if (!number) {
        throw wrongType(key, "an integer", found);
    }
    return *number;
}

int ArgumentReader::integerIn(std::string_view key, int min, int max) const {
    const std::int64_t number = integer(key);
    if (number < min || number > max) {
        throw error(quoted(key) + " must be from " + std::to_string(min) + " to " +
                    std::to_string(max) + ", got " + std::to_string(number));
    }
    return static_cast<int>(number);
}

double ArgumentReader::number(std::string_view key) const {
    const EncodableValue& found = value(key);
    const std::optional<double> number = found.asNumber();
    if (!number) {
        throw wrongType(key, "a number", found);
    }
    if (!std::isfinite(*number)) {
        throw error(quoted(key) + " must be a finite number");
    }
    return *number;
}

const std::string& ArgumentReader::string(std::string_view key) const {
    const EncodableValue& found = value(key);
    const std::string* text = found.asString();
    if (!text) {
        throw wrongType(key, "a string", found);
    }
    return *text;
}

const std::string& ArgumentReader::oneOf(std::string_view key,
                                         const std::vector<std::string>& words) const {
    const std::string& text = string(key);
    std::string choices;
    for (const std::string& word : words) {
        if (word == text) {
            return text;
        }
        choices += (choices.empty() ? "\"" : ", \"") + word + "\"";
    }
    throw error(quoted(key) + " must be one of " + choices + ", got \"" + text + "\"");
}

std::vector<double> ArgumentReader::numbers(std::string_view key) const {
    const EncodableValue& found = value(key);
    std::vector<double> values;
    if (const auto* doubles = found.as<std::vector<double>>()) {
        values = *doubles;
    } else if (const auto* floats = found.as<std::vector<float>>()) {
        values = widened(*floats);
    } else if (const auto* ints = found.as<std::vector<std::int32_t>>()) {
        values = widened(*ints);
    } else if (const auto* longs = found.as<std::vector<std::int64_t>>()) {
        values = widened(*longs);
    } else if (const EncodableList* list = found.asList()) {
        for (const EncodableValue& item : *list) {
            const std::optional<double> number = item.asNumber();
            if (!number) {
                throw error(quoted(key) + " must hold only numbers, found " +
                            std::string(encodableTypeName(item.type())));
            }
            values.push_back(*number);
        }
    } else {
        throw wrongType(key, "a list of numbers", found);
    }
    if (!allFinite(values)) {
        throw error(quoted(key) + " must hold only finite numbers");
    }
    return values;
}

PlatformError ArgumentReader::error(const std::string& what) const {
    return badArgs(method_, what);
}

PlatformError ArgumentReader::badArgs(const std::string& method, const std::string& what) {
    return PlatformError(kBadArgs, "\"" + method + "\": " + what);
}

PlatformError ArgumentReader::wrongType(std::string_view key, const std::string& wanted,
                                        const EncodableValue& got) const {
    return error(quoted(key) + " must be " + wanted + ", got " +
                 std::string(encodableTypeName(got.type())));
}

}  // namespace pictavo::recorder
