#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/models/app_settings.h"
#include "app/models/hotkey_preset.h"
#include "app/models/hotkey_recorder_rules.h"

namespace pictavo {

// Shortcut labels as the keyboard installed now types them: the models' label functions with the
// program's current keyboard layout filled in, for the screens and dialogs that show them.

std::string keyLabel(PhysicalKey key, LabelStyle style = kPlatformLabelStyle);
std::string formatHotKey(PhysicalKey key, const std::vector<HotKeyModifier>& modifiers,
                         LabelStyle style = kPlatformLabelStyle);
std::string resolveHotKeyLabel(const AppSettings& settings, LabelStyle style = kPlatformLabelStyle);
std::optional<std::string> recordedHotKeyLabel(const AppSettings& settings,
                                               LabelStyle style = kPlatformLabelStyle);
std::string addModifierMessage(PhysicalKey key, LabelStyle style = kPlatformLabelStyle);
RecorderDecision decideRecorderKey(const RecorderState& state, const RecorderKeyEvent& event,
                                   std::span<const PhysicalKey> pressed,
                                   const std::function<bool(PhysicalKey)>& canRegister,
                                   LabelStyle style = kPlatformLabelStyle);

}  // namespace pictavo
