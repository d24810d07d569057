#pragma once

#include <optional>
#include <string_view>

#include "app/models/hotkey_binding.h"

namespace pictavo {

// Parses a settings file's text into a JSON value in time linear in its length, or gives none
// when the text is not JSON or nests deeper than `maxNesting` arrays and objects (the top
// level counts as one).
//
// nlohmann's own parser inserts each member of an ordered object after a linear search for its
// key, so an object with many keys (even under a key the program never reads) takes quadratic
// time: half a megabyte took two seconds. Here keys are looked up in a hash table, and a
// repeated key replaces the earlier value in its place, as nlohmann does.
std::optional<Json> parseSettingsJson(std::string_view text, int maxNesting);

}  // namespace pictavo
