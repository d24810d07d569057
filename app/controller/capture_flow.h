#pragma once

#include "core/async/alive_guard.h"
#include "core/async/task.h"
#include "core/platform/window_facility.h"

namespace pictavo {

class AppController;

// The screenshot flow: freeze the screen while the window is out of the way, then show the frozen
// image in the window turned into a borderless overlay over the whole screen, and back. Closing a
// capture leaves the hidden window in overlay chrome so that the next capture only has to show
// it.
class CaptureFlow {
public:
    // `app` owns the flow and outlives it.
    explicit CaptureFlow(AppController& app) : app_(app) {}
    CaptureFlow(const CaptureFlow&) = delete;
    CaptureFlow& operator=(const CaptureFlow&) = delete;

    // What the tray, the home screen and the capture shortcut start: a plain screenshot.
    void captureRegion();
    // The quick overlay's shortcut opens it, and closes it when it is shown.
    void quickOverlayShortcutPressed();
    // `overlay` opens the quick overlay instead of the capture overlay; `record` chooses an area
    // to record. Both need a recorder.
    Task<void> captureRegion(bool overlay, bool record);
    Task<void> closeCapture();

    // Switches the hidden window into overlay chrome ahead of the next capture.
    Task<void> prewarmOverlay();
    // Never fails: a host without overlay mode already has what this asks for.
    Task<void> restoreNormalWindowChrome();
    // Releases the frozen screen.
    void discardCapture();
    // Turns the window into the borderless layer over the whole screen.
    Task<void> coverScreen();

private:
    Task<void> hideForGrab();
    Task<void> showOverCapture();
    WindowFacility& window() const;

    AppController& app_;
    AliveGuard alive_;
};

}  // namespace pictavo
