#pragma once

#include <QImage>
#include <optional>

#include "core/async/task.h"

namespace pictavo {

// Freezes the whole screen into an image.
class ScreenGrabFacility {
public:
    virtual ~ScreenGrabFacility() = default;

    virtual Task<bool> isCaptureAllowed() = 0;
    // Shows the platform's own permission prompt where there is one; returns once it is asked.
    virtual Task<void> requestCaptureAccess() = 0;
    // The whole screen with the pointer, in physical pixels, opaque (alpha 0xFF); none when the
    // screen could not be read. The pixels may share memory with a buffer the facility reuses for
    // the next grab once every copy of the image is gone, so holders release it when done.
    virtual Task<std::optional<QImage>> grabScreen() = 0;
    // Gives back what is kept between grabs to make the next one fast; the next grab makes it
    // anew, and takes longer.
    virtual void releaseBuffers() = 0;
};

}  // namespace pictavo
