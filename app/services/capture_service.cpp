#include "app/services/capture_service.h"

namespace pictavo {

Task<bool> CaptureService::ensureScreenCaptureAccess() {
    // Awaited into a local: GCC 12 miscompiles a co_await inside a condition at -O1 and above.
    const bool allowed = co_await grab_.isCaptureAllowed();
    if (allowed) {
        co_return true;
    }
    co_await grab_.requestCaptureAccess();
    co_return false;
}

Task<std::optional<QImage>> CaptureService::captureScreen() {
    std::optional<QImage> image = co_await grab_.grabScreen();
    if (image && image->isNull()) {
        image.reset();
    }
    co_return image;
}

}  // namespace pictavo
