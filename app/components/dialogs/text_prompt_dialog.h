#pragma once

#include <optional>
#include <string>

#include <QString>

#include "core/async/task.h"

class QWidget;

namespace pictavo {

class PictavoPalette;

struct TextPrompt {
    QString title;
    std::string text;
    QString placeholder;
    QString confirmLabel;
    // In characters as the user counts them (an emoji is one).
    int maxLength = 32767;
    // False over a recording: the window is see-through there, and a dimmed desktop would end
    // up in the video.
    bool dimsWindow = true;
};

// Asks for one line of text over `window`: the title, a field holding `text` (focused at once),
// "Cancel" and the confirming button. Confirming or Enter completes with the text without leading
// and trailing white space; Cancel, Escape, a click beside the card or the window going away
// complete with nothing.
Task<std::optional<std::string>> showTextPrompt(QWidget& window, const PictavoPalette& palette,
                                                TextPrompt prompt);

}  // namespace pictavo
