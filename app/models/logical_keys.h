#pragma once

#include <cstdint>
#include <optional>

#include "core/platform/hotkey.h"

namespace pictavo {

// The physical key of a logical key id, as the older settings form `customHotKeyKeyId` stores
// it: the lower-case Unicode code point of the character that the key types on a US layout
// (letters a-z, digits 0-9, space and the US punctuation keys - = [ ] \ ; ' ` , . /). Any other
// id, upper-case letters and shifted characters included, gives none. The table is fixed so the
// legacy value resolves the same on every machine, whatever the user's layout.
std::optional<PhysicalKey> physicalKeyForLogicalKeyId(std::int64_t keyId);

}  // namespace pictavo
