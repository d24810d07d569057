/*
 * Each function forwards to the overload of the same name that also takes a layout. The layout is
 * fetched afresh on every call, so a label built after a new layout is installed follows it, while
 * a string returned earlier keeps its old text.
 */
#include "app/services/key_labels.h"

#include "app/services/keyboard_layout_service.h"

namespace pictavo {

std::string keyLabel(PhysicalKey key, LabelStyle style) {
    // The shared pointer returned here is a temporary that lives until the whole expression ends,
    // so the layout stays valid during the call even if another thread installs a new one.
    return keyLabel(key, *currentKeyboardLayout(), style);
}

std::string formatHotKey(PhysicalKey key, const std::vector<HotKeyModifier>& modifiers,
                         LabelStyle style) {
    return formatHotKey(key, modifiers, *currentKeyboardLayout(), style);
}

std::string resolveHotKeyLabel(const AppSettings& settings, LabelStyle style) {
    return resolveHotKeyLabel(settings, *currentKeyboardLayout(), style);
}

std::optional<std::string> recordedHotKeyLabel(const AppSettings& settings, LabelStyle style) {
    return recordedHotKeyLabel(settings, *currentKeyboardLayout(), style);
}

std::string addModifierMessage(PhysicalKey key, LabelStyle style) {
    return addModifierMessage(key, *currentKeyboardLayout(), style);
}

RecorderDecision decideRecorderKey(const RecorderState& state, const RecorderKeyEvent& event,
                                   std::span<const PhysicalKey> pressed,
                                   const std::function<bool(PhysicalKey)>& canRegister,
                                   LabelStyle style) {
    return decideRecorderKey(state, event, pressed, canRegister, *currentKeyboardLayout(), style);
}

}  // namespace pictavo
