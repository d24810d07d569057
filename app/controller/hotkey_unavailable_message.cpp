#include "app/controller/hotkey_unavailable_message.h"

namespace pictavo {

std::string hotKeyUnavailableMessage(const std::vector<std::string>& labels) {
    std::string text;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (i > 0) {
            text += ", ";
        }
        text += labels[i];
    }
    const bool one = labels.size() == 1;
    text += one ? " is" : " are";
    text += " already used by another program, so Pictavo can't respond to ";
    text += one ? "it" : "them";
    text += ". Pick a different shortcut \u2014 the tray icon still works meanwhile.";
    return text;
}

}  // namespace pictavo
