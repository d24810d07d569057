#include "app/controller/capture_flow.h"

#include "app/controller/app_controller.h"
#include "app/controller/run_detached.h"

namespace pictavo {

using namespace std::chrono_literals;

namespace {

// Clears the busy flag on every way out of a capture, an error included, so the next press is
// never locked out; unless the flow is gone, and its flag with it.
class BusyReset {
public:
    BusyReset(bool& busy, AliveGuard::Watch alive) : busy_(busy), alive_(std::move(alive)) {
        busy_ = true;
    }
    BusyReset(const BusyReset&) = delete;
    BusyReset& operator=(const BusyReset&) = delete;
    ~BusyReset() {
        if (alive_) {
            busy_ = false;
        }
    }

private:
    bool& busy_;
    AliveGuard::Watch alive_;
};

}  // namespace

void CaptureFlow::captureRegion() {
    runDetached(captureRegion(false, false));
}

void CaptureFlow::quickOverlayShortcutPressed() {
    if (app_.state().view == View::overlay) {
        runDetached(closeCapture());
    } else {
        runDetached(captureRegion(true, false));
    }
}

Task<void> CaptureFlow::captureRegion(bool overlay, bool record) {
    AppState& state = app_.state();
    if (state.view == View::overlay && state.capturedImage && !overlay) {
        // The quick overlay already froze the screen: show the same image for selecting.
        if (record && !app_.recorderAvailable()) {
            co_return;
        }
        state.recordMode = record;
        app_.switchTo(View::capture);
        co_return;
    }
    if (state.busy || state.view == View::capture || state.view == View::recording ||
        state.view == View::overlay || app_.recording().active()) {
        co_return;
    }
    if ((overlay || record) && !app_.recorderAvailable()) {
        co_return;
    }
    const AliveGuard::Watch alive = alive_.watch();
    const BusyReset busy(state.busy, alive);
    CaptureService& captureService = app_.dependencies().captureService;

    // Each await goes into a local first: GCC 12 miscompiles a co_await inside a condition.
    const bool allowed = co_await captureService.ensureScreenCaptureAccess();
    if (!alive || !allowed) {
        co_return;
    }
    // An open dialog would stay above the capture, in the window it covers.
    app_.dependencies().dialogs.dismissAll();
    co_await hideForGrab();
    if (!alive) {
        co_return;
    }
    std::optional<QImage> image = co_await captureService.captureScreen();
    if (!alive || !image) {
        co_return;
    }
    state.capturedImage = std::move(image);
    state.recordMode = record;
    app_.switchTo(overlay ? View::overlay : View::capture);
    co_await window().setSkipTaskbar(false);
    if (!alive) {
        co_return;
    }
    co_await showOverCapture();
}

Task<void> CaptureFlow::hideForGrab() {
    const AliveGuard::Watch alive = alive_.watch();
    WindowFacility& window = this->window();
    Scheduler& scheduler = app_.dependencies().facilities.scheduler;
    const bool shown = co_await window.isVisible();
    if (!alive || !shown) {
        co_return;
    }
    co_await app_.hideWindow();
    // The window hides asynchronously; the grab must not catch it on its way out.
    for (int check = 0; alive && check < 6; ++check) {
        const bool stillShown = co_await window.isVisible();
        if (!alive || !stillShown) {
            break;
        }
        co_await delay(scheduler, 25ms);
    }
    if (alive) {
        co_await delay(scheduler, 80ms);
    }
}

Task<void> CaptureFlow::showOverCapture() {
    const AliveGuard::Watch alive = alive_.watch();
    AppState& state = app_.state();
    const bool coveringAlready = state.overlayChrome;
    state.overlayChrome = false;
    co_await app_.showWindow();
    if (!alive) {
        co_return;
    }
    co_await window().focus();
    if (!alive || coveringAlready) {
        // Still covering the screen from the last capture: showing is all it takes.
        co_return;
    }
    co_await window().setTitleBarStyle(TitleBarStyle::hidden, false);
    if (!alive) {
        co_return;
    }
    co_await coverScreen();
}

Task<void> CaptureFlow::closeCapture() {
    const AliveGuard::Watch alive = alive_.watch();
    discardCapture();
    app_.switchTo(View::home);
    co_await window().setSkipTaskbar(true);
    if (!alive) {
        co_return;
    }
    co_await app_.hideWindow();
    if (alive) {
        app_.state().overlayChrome = true;
    }
}

Task<void> CaptureFlow::coverScreen() {
    co_await app_.dependencies().hostChannel.invokeMethod("setOverlayMode", true);
}

Task<void> CaptureFlow::prewarmOverlay() {
    if (app_.state().overlayChrome) {
        co_return;
    }
    const AliveGuard::Watch alive = alive_.watch();
    co_await window().setTitleBarStyle(TitleBarStyle::hidden, false);
    if (!alive) {
        co_return;
    }
    co_await coverScreen();
    if (alive) {
        app_.state().overlayChrome = true;
    }
}

Task<void> CaptureFlow::restoreNormalWindowChrome() {
    const AliveGuard::Watch alive = alive_.watch();
    try {
        co_await app_.dependencies().hostChannel.invokeMethod("setOverlayMode", false);
        if (alive) {
            co_await window().setTitleBarStyle(TitleBarStyle::normal, true);
        }
    } catch (...) {
        // A host without overlay mode, or a window already gone: normal chrome is all we wanted.
    }
}

void CaptureFlow::discardCapture() {
    app_.state().capturedImage.reset();
}

WindowFacility& CaptureFlow::window() const {
    return app_.dependencies().facilities.window;
}

}  // namespace pictavo
