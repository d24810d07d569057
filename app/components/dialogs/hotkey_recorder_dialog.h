#pragma once

#include <optional>

#include <QWidget>

#include "app/models/recorded_hotkey.h"
#include "app/theme/pictavo_palette.h"
#include "core/async/task.h"
#include "core/platform/global_shortcut_facility.h"

namespace pictavo {

// "Record a shortcut": a modal dialog over `window` that listens to the keyboard and completes
// with the first acceptable combination pressed, or with nothing for "Cancel", Escape (whatever
// else is held) or a click outside it. A key needs a modifier unless it is one of the keys that
// may stand alone (function keys, Print Screen, Pause, Scroll Lock, Insert); a key the
// global-shortcut facility has no key code for is refused with a message. `shortcuts` must
// outlive the dialog. Key labels come from the current keyboard layout.
Task<std::optional<RecordedHotKey>> showHotKeyRecorderDialog(
    QWidget& window, const PictavoPalette& palette, const GlobalShortcutFacility& shortcuts);

}  // namespace pictavo
