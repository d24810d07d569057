/*
 * Builds the dialog's sentence from the two label lists, leaving out the part for missing keys
 * when there are none and fitting verbs and pronoun to the number of labels.
 */
#include "app/controller/hotkey_unavailable_message.h"

namespace pictavo {
namespace {

// "A is", "A, B are".
std::string subject(const std::vector<std::string>& labels) {
    std::string text;
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (i > 0) {
            text += ", ";
        }
        text += labels[i];
    }
    return text + (labels.size() == 1 ? " is" : " are");
}

}  // namespace

std::string hotKeyUnavailableMessage(const std::vector<std::string>& taken,
                                     const std::vector<std::string>& missing) {
    std::string text;
    if (!taken.empty() || missing.empty()) {
        text = subject(taken) + " already used by another program";
    }
    if (!missing.empty()) {
        text += (text.empty() ? "" : " and ") + subject(missing) + " not on this keyboard";
    }
    // Counted over both lists: with A taken and B missing each part says "is", yet the sentence
    // ends in "them", as the total is 2.
    const bool one = taken.size() + missing.size() == 1;
    text += ", so Pictavo can't respond to ";
    text += one ? "it" : "them";
    text += ". Pick a different shortcut \u2014 the tray icon still works meanwhile.";
    return text;
}

}  // namespace pictavo
