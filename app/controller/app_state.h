#pragma once

#include <QImage>
#include <QRectF>
#include <optional>

#include "app/controller/view.h"
#include "app/models/app_settings.h"

namespace pictavo {

// What the controller and its flows share: which screen fills the window, the settings in
// memory, the frozen screen of a capture and the state of the window. The controller owns it;
// the flows change it through the controller, and screens only ever see copies of its values.
struct AppState {
    View view = View::home;
    // Replaced whole, never changed in place.
    AppSettings settings;
    // Owned here alone: screens showing it must not keep it past a discard.
    std::optional<QImage> capturedImage;
    // A capture is being prepared; the only guard against a second one.
    bool busy = false;
    // The capture overlay was opened to choose an area to record rather than to annotate.
    bool recordMode = false;
    // The area being recorded, in the covering window's logical pixels; none for the whole
    // screen (and outside a recording).
    std::optional<QRectF> recordRegion;
    // Also switches the screens' animations on and off.
    bool windowVisible = false;
    // The hidden window still covers the screen from a capture (or was pre-switched), so the
    // next capture only has to show it.
    bool overlayChrome = false;
};

}  // namespace pictavo
