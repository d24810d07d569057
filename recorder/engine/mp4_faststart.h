#pragma once

#include <string>

namespace pictavo::recorder {

// Copies the MP4 at `from` (fragmented, as it was recorded) into a regular MP4 at `to` with the
// index in front of the media. Returns false, removing any partial `to`, when that fails.
bool remuxWithIndexInFront(const std::string& from, const std::string& to);

}  // namespace pictavo::recorder
