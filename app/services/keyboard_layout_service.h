#pragma once

#include <memory>

#include "core/platform/keyboard_layout.h"

namespace pictavo {

// The program's one keyboard-layout service: the layout that shortcut labels read key texts
// from. Until the host installs the real layout (at start, from the display), and wherever
// there is none (tests, no display), it is a built-in fallback that knows only the US letters
// and digits (A-Z type "a".."z", the digit row "1".."0").
//
// The layout is handed out shared, so a caller keeps a valid layout even while another one is
// installed. Safe to use from any thread.
std::shared_ptr<const KeyboardLayout> currentKeyboardLayout();

// Makes `layout` the current one; nullptr goes back to the fallback.
void installKeyboardLayout(std::shared_ptr<const KeyboardLayout> layout);

}  // namespace pictavo
