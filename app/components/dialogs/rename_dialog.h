#pragma once

#include <optional>
#include <string>

#include "core/async/task.h"

class QWidget;

namespace pictavo {

class PictavoPalette;

// Asks for the profile's display name over `window`: "Your name" with a field holding `current`
// (focused at once, at most 32 characters), "Cancel" and "Save". Save or Enter completes with the
// text without leading and trailing white space (an empty name is a valid answer: "Guest");
// Cancel, Escape, a click beside the card or the window going away complete with nothing.
Task<std::optional<std::string>> showRenameDialog(QWidget& window, const PictavoPalette& palette,
                                                  std::string current);

}  // namespace pictavo
