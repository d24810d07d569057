#include "app/recording/click_through_sync.h"

#include <utility>

#include "core/async/task.h"

namespace pictavo {

bool ClickThroughSync::sync(bool captureAll, std::vector<QRectF> rects) {
    if (lastCaptureAll_ == captureAll && lastRects_ == rects) {
        return false;
    }
    lastCaptureAll_ = captureAll;
    lastRects_ = rects;
    // Not awaited: a failure changes nothing the user sees, and the next change tries again.
    recorder_.setClickThrough(true, captureAll, std::move(rects)).detach();
    return true;
}

}  // namespace pictavo
