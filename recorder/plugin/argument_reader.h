#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/channel/channel_errors.h"
#include "core/channel/encodable_value.h"

namespace pictavo::recorder {

// Reads the argument map of one channel call. Every missing key or value of the wrong type
// throws PlatformError "bad-args" whose message names the method, the key and what was wrong,
// so that a malformed call is answered and never taken for a good one.
class ArgumentReader {
public:
    static constexpr const char* kBadArgs = "bad-args";

    // Throws unless the arguments are a map.
    ArgumentReader(const EncodableValue& arguments, std::string method);

    // The value under the key, which must be there (null counts as there).
    const EncodableValue& value(std::string_view key) const;
    bool boolean(std::string_view key) const;
    std::int64_t integer(std::string_view key) const;
    // An integer from min to max.
    int integerIn(std::string_view key, int min, int max) const;
    // Any finite number, integer or not.
    double number(std::string_view key) const;
    const std::string& string(std::string_view key) const;
    // One of the given words.
    const std::string& oneOf(std::string_view key, const std::vector<std::string>& words) const;
    // A list of finite numbers: a typed list of numbers or a list whose items are all numbers.
    std::vector<double> numbers(std::string_view key) const;

    // "bad-args" for this method: `"<method>": <what>`.
    PlatformError error(const std::string& what) const;
    static PlatformError badArgs(const std::string& method, const std::string& what);

private:
    PlatformError wrongType(std::string_view key, const std::string& wanted,
                            const EncodableValue& got) const;

    const EncodableMap* map_;
    std::string method_;
};

}  // namespace pictavo::recorder
