#pragma once

#include <QImage>
#include <optional>

#include "core/async/task.h"
#include "core/platform/screen_grab_facility.h"

namespace pictavo {

// Freezes the whole screen into one image, the first step of every screenshot. The grab goes
// straight into memory: no file of the screen is ever written.
class CaptureService {
public:
    explicit CaptureService(ScreenGrabFacility& grab) : grab_(grab) {}

    // True when the program may read the screen. Otherwise asks for the permission once and
    // answers false whatever the user then does: the next capture tries again.
    Task<bool> ensureScreenCaptureAccess();
    // The whole screen in physical pixels, or none when it could not be read.
    Task<std::optional<QImage>> captureScreen();

private:
    ScreenGrabFacility& grab_;
};

}  // namespace pictavo
