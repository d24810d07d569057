#include "app/controller/app_controller.h"

#include <QVBoxLayout>

namespace pictavo {

using namespace std::chrono_literals;

AppController::AppController(Dependencies dependencies)
    : deps_(dependencies),
      snackBar_(dependencies.facilities.scheduler, container_),
      instanceChannel_(dependencies.facilities.messenger, "pictavo/instance") {
    auto* layout = new QVBoxLayout(&container_);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    rebuild();
}

AppController::~AppController() {
    dispose();
}

void AppController::initState() {
    Facilities& f = deps_.facilities;
    f.window.setCloseHandler([this] { start(onWindowClose()); });
    f.tray.setIconEventHandler([this](TrayIconEvent event) {
        // A left click takes a screenshot and a right click opens the menu, as the help screen
        // promises; releases do nothing.
        if (event == TrayIconEvent::leftPressed) {
            captureRegion();
        } else if (event == TrayIconEvent::rightPressed) {
            start(deps_.trayService.showMenu());
        }
    });
    f.tray.setMenuItemHandler(
        [this](const std::string& key) { deps_.trayService.handleMenuClick(key); });
    instanceChannel_.setMethodCallHandler(
        [this](MethodCall call) { return onInstanceCall(std::move(call)); });
    start(bootstrap());
}

void AppController::dispose() {
    if (!mounted_) {
        return;
    }
    mounted_ = false;
    Facilities& f = deps_.facilities;
    f.window.setCloseHandler({});
    f.tray.setIconEventHandler({});
    f.tray.setMenuItemHandler({});
    instanceChannel_.setMethodCallHandler({});
    trimTimer_.cancel();
    start(f.shortcuts.unregisterAll());
}

Task<void> AppController::bootstrap() {
    Facilities& f = deps_.facilities;
    co_await f.window.setPreventClose(true);
    settings_ = co_await deps_.settingsService.load();
    applyTheme(settings_.themeMode());
    co_await deps_.trayService.init({
        .about = [this] { start(openWindow(View::about)); },
        .capture = [this] { captureRegion(); },
        .exit = [this] { start(quit()); },
        .help = [this] { start(openWindow(View::help)); },
        .options = [this] { openSettings(); },
        .signIn = [this] { start(showSignInComingSoon()); },
    });
    const bool ok = co_await registerHotKey();
    co_await hideWindow();
    bootstrapped_ = true;
    if (!ok) {
        co_await warnHotKeyUnavailable();
    }
}

Task<void> AppController::openWindow(View view) {
    if (view_ == View::recording) {
        co_return;  // a running recording keeps the window
    }
    if (view_ == View::capture || view_ == View::overlay || overlayChrome_) {
        co_await restoreNormalWindowChrome();
        overlayChrome_ = false;
    }
    view_ = view;
    discardCapture();
    update();
    WindowFacility& window = deps_.facilities.window;
    co_await window.setSize(windowSizeFor(view).value_or(WindowSize{480, 460}));
    co_await window.center();
    co_await window.setSkipTaskbar(false);
    co_await showWindow();
    co_await window.focus();
}

Task<void> AppController::showWindow() {
    windowVisible_ = true;
    update();
    co_await deps_.facilities.window.show();
}

Task<void> AppController::hideWindow() {
    if (mounted_) {
        windowVisible_ = false;
        update();
    }
    co_await deps_.facilities.window.hide();
    scheduleTrim();
}

void AppController::openSettings() {
    start(openWindow(settingsView()));
}

Task<void> AppController::minimizeToTray() {
    co_await deps_.facilities.window.setSkipTaskbar(true);
    co_await hideWindow();
    co_await prewarmOverlay();
}

Task<void> AppController::onWindowClose() {
    if (view_ == View::recording) {
        co_return;
    }
    discardCapture();
    view_ = View::home;
    update();
    co_await restoreNormalWindowChrome();
    co_await deps_.facilities.window.setSkipTaskbar(true);
    co_await hideWindow();
}

Task<void> AppController::quit() {
    deps_.facilities.process.exit(0);
    co_return;
}

Task<void> AppController::saveSettings(AppSettings next) {
    settings_ = std::move(next);
    update();
    applyTheme(settings_.themeMode());
    // A copy: another save may replace settings_ while this one writes.
    const AppSettings saved = settings_;
    co_await deps_.settingsService.save(saved);
    const bool registered = co_await registerHotKey();
    if (!registered) {
        co_await warnHotKeyUnavailable();
    }
}

Task<void> AppController::renameProfile(std::string name) {
    settings_ = settings_.copyWith({.displayName = std::move(name)});
    update();
    const AppSettings saved = settings_;
    co_await deps_.settingsService.save(saved);
}

void AppController::applyTheme(ThemeMode mode) {
    deps_.themeMode.set(mode);
}

void AppController::didChangePlatformBrightness() {
    if (deps_.themeMode.value() == ThemeMode::system) {
        applyTheme(ThemeMode::system);
    }
}

Task<void> AppController::showSignInComingSoon() {
    co_await openWindow(View::profile);
    if (mounted_) {
        co_await deps_.dialogs.signInComingSoon();
    }
}

Task<EncodableValue> AppController::onInstanceCall(MethodCall call) {
    if (call.method == "activate") {
        if (windowVisible_) {
            start(deps_.facilities.window.focus());
        } else {
            start(openWindow(View::home));
        }
    }
    co_return EncodableValue();
}

Task<void> AppController::captureRegion(bool overlay, bool record) {
    if (view_ == View::overlay && capturedImage_ && !overlay) {
        // The quick overlay already froze the screen: show the same image for selecting.
        if (record && !recorderAvailable()) {
            co_return;
        }
        recordMode_ = record;
        switchTo(View::capture);
        co_return;
    }
    if (busy_ || view_ == View::capture || view_ == View::recording || view_ == View::overlay) {
        co_return;
    }
    if ((overlay || record) && !recorderAvailable()) {
        co_return;
    }
    busy_ = true;
    // Cleared on every way out, an error included, so the next press is never locked out.
    struct BusyReset {
        bool& busy;
        ~BusyReset() { busy = false; }
    } const busyReset{busy_};

    // Each await goes into a local first: GCC 12 miscompiles a co_await inside a condition.
    const bool allowed = co_await deps_.captureService.ensureScreenCaptureAccess();
    if (!allowed) {
        co_return;
    }
    co_await hideForGrab();
    std::optional<QImage> image = co_await deps_.captureService.captureScreen();
    if (!image) {
        co_return;
    }
    capturedImage_ = std::move(image);
    recordMode_ = record;
    switchTo(overlay ? View::overlay : View::capture);
    co_await deps_.facilities.window.setSkipTaskbar(false);
    co_await showOverCapture();
}

Task<void> AppController::hideForGrab() {
    WindowFacility& window = deps_.facilities.window;
    const bool shown = co_await window.isVisible();
    if (!shown) {
        co_return;
    }
    co_await hideWindow();
    // The window hides asynchronously; the grab must not catch it on its way out.
    for (int check = 0; check < 6; ++check) {
        const bool stillShown = co_await window.isVisible();
        if (!stillShown) {
            break;
        }
        co_await delay(deps_.facilities.scheduler, 25ms);
    }
    co_await delay(deps_.facilities.scheduler, 80ms);
}

Task<void> AppController::showOverCapture() {
    WindowFacility& window = deps_.facilities.window;
    if (overlayChrome_) {
        // Still covering the screen from the last capture: showing is all it takes.
        overlayChrome_ = false;
        co_await showWindow();
        co_await window.focus();
        co_return;
    }
    overlayChrome_ = false;
    co_await showWindow();
    co_await window.focus();
    co_await window.setTitleBarStyle(TitleBarStyle::hidden, false);
    co_await coverScreen();
}

Task<void> AppController::closeCapture() {
    discardCapture();
    switchTo(View::home);
    co_await deps_.facilities.window.setSkipTaskbar(true);
    co_await hideWindow();
    overlayChrome_ = true;
}

Task<void> AppController::coverScreen() {
    co_await deps_.hostChannel.invokeMethod("setOverlayMode", true);
}

Task<void> AppController::prewarmOverlay() {
    if (overlayChrome_) {
        co_return;
    }
    co_await deps_.facilities.window.setTitleBarStyle(TitleBarStyle::hidden, false);
    co_await coverScreen();
    overlayChrome_ = true;
}

Task<void> AppController::restoreNormalWindowChrome() {
    try {
        co_await deps_.hostChannel.invokeMethod("setOverlayMode", false);
        co_await deps_.facilities.window.setTitleBarStyle(TitleBarStyle::normal, true);
    } catch (...) {
        // A host without overlay mode, or a window already gone: normal chrome is all we wanted.
    }
}

void AppController::discardCapture() {
    capturedImage_.reset();
}

void AppController::scheduleTrim() {
    // Two seconds after the window hides, give the memory its screens used back to the system.
    trimTimer_ = deps_.facilities.scheduler.callAfter(
        2000ms, [this] { deps_.facilities.process.releaseFreeMemory(); });
}

void AppController::switchTo(View view) {
    view_ = view;
    update();
}

void AppController::update() {
    if (mounted_) {
        rebuild();
    }
}

}  // namespace pictavo
