#pragma once

#include <QtGlobal>

#include <functional>
#include <optional>
#include <vector>

#include "core/async/task.h"
#include "core/platform/hotkey.h"

namespace pictavo {

// System-wide keyboard shortcuts that work while another program has the focus.
class GlobalShortcutFacility {
public:
    virtual ~GlobalShortcutFacility() = default;

    virtual Task<void> unregisterAll() = 0;
    // False when another program already holds the combination (nothing of it stays held);
    // a failure of the facility itself is an exception.
    virtual Task<bool> registerHotKey(HotKey hotKey, std::function<void()> onKeyDown) = 0;
    // Whether the key can take part in a shortcut at all (it has a key code here).
    virtual bool canRegister(PhysicalKey key) const = 0;
    // Whether registerHotKey can tell that another program holds a combination.
    virtual bool reportsConflicts() const = 0;

    // The physical key behind a key event's native scan code (the X keycode on X11); none when
    // the code names no key of the keyboard tables.
    virtual std::optional<PhysicalKey> physicalKeyOf(quint32 nativeScanCode) const = 0;
    // The keys held down at this moment, as the keyboard itself reports them (not as the
    // events seen so far suggest), so a key pressed before a window had the focus counts too.
    virtual std::vector<PhysicalKey> pressedKeys() const = 0;
};

}  // namespace pictavo
