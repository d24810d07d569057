/*
 * Carries the program from start-up to exit: loads the settings, handles events from the window,
 * the tray and the instance channel, and moves the window between views, shown or hidden. Actions
 * change state_ first and then call update(), which hands the view and its visibility to the view
 * host. Longer steps are coroutines that wait for the platform; after a co_await the controller
 * may be gone, so they test a watch on alive_ before touching members again. start() has to follow
 * construction, because handlers and settings come in there. Work nobody waits for goes through
 * runDetached.
 */
#include "app/controller/app_controller.h"

#include "app/controller/app_screens.h"
#include "app/controller/run_detached.h"
#include "core/channel/channel_errors.h"
#include "core/util/log.h"

namespace pictavo {

using namespace std::chrono_literals;

// Members are initialised in the order the class declares them, not in the order written here.
// snackBar_ needs the widget of viewHost_, so viewHost_ has to stay declared before it. alive_ is
// declared last and so is destroyed first, before the members that waiting coroutines would use.
AppController::AppController(Dependencies dependencies)
    : deps_(dependencies),
      snackBar_(dependencies.facilities.scheduler, viewHost_.widget()),
      captureFileDialogs_(dependencies.facilities.fileDialogs,
                          [this] {
                              // Worked out on request rather than stored: the settings are loaded
                              // in bootstrap(), after this constructor, and a later save can
                              // change the folder. Without a save folder in the settings, the
                              // desktop's pictures directory is used.
                              return state_.settings.saveDirectory().value_or(
                                  deps_.facilities.directories.picturesDirectory());
                          }),
      capture_(*this),
      recording_(*this),
      shortcut_(*this),
      instanceCommands_(*this),
      instanceChannel_(dependencies.facilities.messenger, "pictavo/instance") {
    // The factories go in before the first update(), which asks the view host to show the current
    // view.
    installAppScreens(viewHost_, *this);
    update();
}

// The facilities are held by reference and outlive the controller, while the handlers given to
// them capture this. Each is replaced by an empty one so that a late event cannot call into a
// destroyed object; the two timers are cancelled for the same reason.
AppController::~AppController() {
    Facilities& f = deps_.facilities;
    f.window.setCloseHandler({});
    f.tray.setIconEventHandler({});
    f.tray.setMenuItemHandler({});
    instanceChannel_.setMethodCallHandler({});
    trimTimer_.cancel();
    releaseTimer_.cancel();
    // A destructor cannot co_await, so the shortcuts are let go without waiting for the result.
    runDetached(f.shortcuts.unregisterAll());
}

void AppController::start() {
    Facilities& f = deps_.facilities;
    f.window.setCloseHandler([this] { runDetached(onWindowClose()); });
    f.tray.setIconEventHandler([this](TrayIconEvent event) {
        // A left click takes a screenshot and a right click opens the menu, as the help screen
        // promises; releases do nothing. While recording, the left click is the way to stop a
        // recording that nothing on screen shows.
        if (event == TrayIconEvent::leftPressed) {
            if (recording_.active()) {
                recording_.stopRecording();
            } else {
                capture_.captureRegion();
            }
        } else if (event == TrayIconEvent::rightPressed) {
            runDetached(deps_.trayService.showMenu());
        }
    });
    f.tray.setMenuItemHandler(
        [this](const std::string& key) { deps_.trayService.handleMenuClick(key); });
    instanceChannel_.setMethodCallHandler(
        [this](MethodCall call) { return instanceCommands_.answer(std::move(call)); });
    // Started last, when the handlers are in place, so a click or a call that arrives during
    // start-up already finds one.
    runDetached(bootstrap());
}

// The order matters: closing is intercepted first, then the settings are loaded, because the
// theme, the tray and the shortcuts come after them. Each wait is followed by a check that the
// controller still exists.
Task<void> AppController::bootstrap() {
    const AliveGuard::Watch alive = alive_.watch();
    co_await deps_.facilities.window.setPreventClose(true);
    if (!alive) {
        co_return;
    }
    AppSettings loaded = co_await deps_.settingsService.load();
    if (!alive) {
        co_return;
    }
    state_.settings = std::move(loaded);
    // The starting point for undoing a failed save: storeSettings() returns to this copy when the
    // file cannot be written.
    storedSettings_ = state_.settings;
    applyTheme(state_.settings.themeMode());
    co_await deps_.trayService.init(
        {
            .about = [this] { runDetached(openWindow(View::about)); },
            .capture = [this] { capture_.captureRegion(); },
            .exit = [this] { runDetached(quit()); },
            .help = [this] { runDetached(openWindow(View::help)); },
            .options = [this] { openSettings(); },
            .signIn = [this] { runDetached(showSignInComingSoon()); },
            .recordArea = [this] { runDetached(recording_.recordScreen()); },
            .recordScreen = [this] { runDetached(recording_.recordFullScreen()); },
            .stopRecording = [this] { recording_.stopRecording(); },
            .togglePause = [this] { recording_.togglePause(); },
        },
        recorderAvailable());
    if (!alive) {
        co_return;
    }
    // The result is kept until the window is hidden and bootstrapped_ is set, so a warning comes
    // after start-up has finished.
    const bool ok = co_await shortcut_.registerHotKey();
    if (!alive) {
        co_return;
    }
    co_await hideWindow();
    if (!alive) {
        co_return;
    }
    bootstrapped_ = true;
    // hideWindow() has set windowVisible to false, so unless the window was opened again
    // meanwhile, tell() sends this as a desktop notification.
    tellAboutUnreadableSettings();
    if (!ok) {
        co_await shortcut_.warnHotKeyUnavailable();
    }
}

void AppController::tellAboutUnreadableSettings() {
    const std::optional<UnreadableSettingsFile> file = deps_.settingsService.unreadableFile();
    if (!file) {
        return;
    }
    const std::string started = " could not be read, so Pictavo started with its defaults.";
    // With a kept copy the message names the copy, as in "The old file is kept as settings.bak.";
    // without one it names the path of the file that could not be read.
    tell(file->keptAs
             ? "Your settings" + started + " The old file is kept as " + *file->keptAs + "."
             : "Your settings in " + file->path + started);
}

Task<void> AppController::openWindow(View view) {
    if (state_.view == View::recording || recording_.active()) {
        co_return;  // a running recording keeps the window
    }
    const AliveGuard::Watch alive = alive_.watch();
    // After a capture or the overlay the window still has its special chrome. That is undone
    // before the new view gets its size and position, and the flag is cleared so that the next
    // call does not repeat it.
    if (state_.view == View::capture || state_.view == View::overlay || state_.overlayChrome) {
        co_await capture_.restoreNormalWindowChrome();
        if (!alive) {
            co_return;
        }
        state_.overlayChrome = false;
    }
    // The view changes and the capture is dropped with no wait in between, so one update() shows
    // the new screen with the old image already gone.
    state_.view = view;
    capture_.discardCapture();
    update();
    WindowFacility& window = deps_.facilities.window;
    // A view without a size of its own gets 480 by 460.
    co_await window.setSize(windowSizeFor(view).value_or(WindowSize{480, 460}));
    if (!alive) {
        co_return;
    }
    co_await window.center();
    if (!alive) {
        co_return;
    }
    // Reverses the setSkipTaskbar(true) of minimizeToTray() and onWindowClose(); without it the
    // window would open with no taskbar entry.
    co_await window.setSkipTaskbar(false);
    if (!alive) {
        co_return;
    }
    co_await showWindow();
    if (!alive) {
        co_return;
    }
    co_await window.focus();
}

Task<void> AppController::showWindow() {
    // Set before the window is shown, so the view host already has the screen ready when it
    // appears.
    state_.windowVisible = true;
    update();
    co_await deps_.facilities.window.show();
}

Task<void> AppController::hideWindow() {
    const AliveGuard::Watch alive = alive_.watch();
    state_.windowVisible = false;
    update();
    co_await deps_.facilities.window.hide();
    if (alive) {
        scheduleTrim();
    }
}

// Showing the window cancels neither timer. The second one therefore calls a function that looks
// at the state again when the minute is over.
void AppController::scheduleTrim() {
    // Two seconds after the window hides, give the memory its screens used back to the system.
    // Each hide starts the two seconds again.
    trimTimer_ = deps_.facilities.scheduler.callAfter(
        2000ms, [this] { deps_.facilities.process.releaseFreeMemory(); });
    // What makes the next capture fast (the grab's shared buffer, the hidden window's pixels:
    // memory the size of the screen, several times over) is kept through a minute of quiet.
    releaseTimer_ =
        deps_.facilities.scheduler.callAfter(60s, [this] { runDetached(releaseCaptureBuffers()); });
}

Task<void> AppController::releaseCaptureBuffers() {
    // Gives up without trying again later; the next hideWindow() starts a new minute. For example,
    // a window hidden at 0 s and shown again at 40 s keeps its buffers at 60 s.
    if (state_.windowVisible || state_.busy || recording_.active()) {
        co_return;
    }
    const AliveGuard::Watch alive = alive_.watch();
    deps_.facilities.screenGrab.releaseBuffers();
    try {
        co_await deps_.hostChannel.invokeMethod("releaseHiddenWindow");
    } catch (const MissingPluginError&) {
        // A host that keeps nothing for its hidden window.
    } catch (const PlatformError&) {
        // Nothing released: the next capture is as fast as ever.
    }
    // Both handlers above fall through to here, so the memory freed by releaseBuffers() goes back
    // to the system even when the host released nothing.
    if (alive) {
        deps_.facilities.process.releaseFreeMemory();
    }
}

void AppController::switchTo(View view) {
    state_.view = view;
    update();
}

void AppController::update() {
    viewHost_.show(state_.view, state_.windowVisible);
}

void AppController::openSettings() {
    runDetached(openWindow(settingsView()));
}

void AppController::leaveSettings() {
    // Undoes a theme preview; after "Save" the saved theme is already the current one.
    applyTheme(state_.settings.themeMode());
    runDetached(openWindow(View::home));
}

void AppController::leavePreferences() {
    runDetached(openWindow(View::home));
}

Task<std::optional<RecordedHotKey>> AppController::recordHotKey() {
    const AliveGuard::Watch alive = alive_.watch();
    const View openedOn = state_.view;
    const std::optional<WindowSize> usual = windowSizeFor(openedOn);
    // Empty when the view has no usual size or needs no extra room; the window is then left alone
    // both before and after the dialog.
    const std::optional<WindowSize> grown = usual ? roomForHotKeyRecorder(*usual) : std::nullopt;
    WindowFacility& window = deps_.facilities.window;
    co_await deps_.facilities.shortcuts.unregisterAll();
    if (!alive) {
        co_return std::nullopt;
    }
    if (grown) {
        co_await window.setSize(*grown);
        if (!alive) {
            co_return std::nullopt;
        }
    }
    std::optional<RecordedHotKey> recorded = co_await deps_.dialogs.recordHotKey();
    if (!alive) {
        co_return recorded;
    }
    // A capture that dismissed the dialog owns the window now.
    if (grown && state_.view == openedOn && !state_.busy) {
        co_await window.setSize(*usual);
        if (!alive) {
            co_return recorded;
        }
    }
    // Runs whether a combination was recorded or the dialog was cancelled, as all shortcuts were
    // let go above. The recorded one is just returned: it takes effect when the caller saves it in
    // the settings.
    co_await shortcut_.registerHotKey();
    co_return recorded;
}

Task<void> AppController::minimizeToTray() {
    const AliveGuard::Watch alive = alive_.watch();
    co_await deps_.facilities.window.setSkipTaskbar(true);
    if (!alive) {
        co_return;
    }
    co_await hideWindow();
    if (!alive) {
        co_return;
    }
    // Done once the window is hidden, so that preparing the overlay is not seen.
    co_await capture_.prewarmOverlay();
}

// Closing puts the window away instead of ending the program, which is left to quit(). During a
// recording the request is ignored. The view goes back to home first, so that is what the window
// holds while hidden.
Task<void> AppController::onWindowClose() {
    if (state_.view == View::recording || recording_.active()) {
        co_return;
    }
    const AliveGuard::Watch alive = alive_.watch();
    capture_.discardCapture();
    switchTo(View::home);
    co_await capture_.restoreNormalWindowChrome();
    if (!alive) {
        co_return;
    }
    co_await deps_.facilities.window.setSkipTaskbar(true);
    if (!alive) {
        co_return;
    }
    co_await hideWindow();
}

Task<void> AppController::quit() {
    // The file is only playable once the recorder has finished it; whatever goes wrong there,
    // the program still ends.
    try {
        co_await recording_.stopRunning();
    } catch (const std::exception& e) {
        qCWarning(logAsync, "the recording did not stop cleanly: %s", e.what());
    }
    deps_.facilities.process.exit(0);
}

void AppController::showSettings(AppSettings settings) {
    state_.settings = std::move(settings);
    update();
    applyTheme(state_.settings.themeMode());
}

Task<void> AppController::storeSettings(AppSettings next) {
    const AliveGuard::Watch alive = alive_.watch();
    showSettings(std::move(next));
    // A copy: another save may replace the settings in memory while this one writes.
    const AppSettings saved = state_.settings;
    std::string failure;
    try {
        co_await deps_.settingsService.save(saved);
        // Moves on only after a successful write. If A is stored and writing B fails,
        // storedSettings_ is still A, and A is what the screens and the theme return to below.
        if (alive) {
            storedSettings_ = saved;
        }
        co_return;
    } catch (const std::exception& e) {
        failure = e.what();
    }
    if (!alive) {
        co_return;
    }
    showSettings(storedSettings_);
    tell("Couldn't save your settings: " + failure);
}

Task<void> AppController::saveSettings(AppSettings next) {
    const AliveGuard::Watch alive = alive_.watch();
    // A failed write does not throw out of here: storeSettings() catches it, tells the user and
    // restores the stored settings.
    co_await storeSettings(std::move(next));
    if (!alive) {
        co_return;
    }
    // Whether or not the file was written, the shortcuts follow the settings now in force.
    const bool registered = co_await shortcut_.registerHotKey();
    if (alive && !registered) {
        co_await shortcut_.warnHotKeyUnavailable();
    }
}

// Changes the name alone and goes straight to storeSettings(); the shortcuts are unaffected, so
// they are not registered again as in saveSettings().
Task<void> AppController::renameProfile(std::string name) {
    AppSettings next = state_.settings.copyWith({.displayName = std::move(name)});
    co_await storeSettings(std::move(next));
}

void AppController::applyTheme(ThemeMode mode) {
    deps_.themeMode.set(mode);
}

bool AppController::setStartAtLogin(bool enabled) {
    AutostartFacility& autostart = deps_.facilities.autostart;
    try {
        autostart.setEnabled(enabled);
    } catch (const std::exception& e) {
        tell(std::string(enabled ? "Couldn't make Pictavo start when you log in: "
                                 : "Couldn't stop Pictavo starting when you log in: ") +
             e.what());
    }
    // Asks the desktop again instead of returning the requested value. If switching on fails and
    // the desktop still has no entry, the caller gets false and can set its switch back.
    return autostart.enabled();
}

void AppController::didChangePlatformBrightness() {
    // A fixed light or dark choice does not depend on the desktop, so just the system mode is set
    // again.
    if (deps_.themeMode.value() == ThemeMode::system) {
        applyTheme(ThemeMode::system);
    }
}

void AppController::setPictavoPalette(const PictavoPalette& palette) {
    viewHost_.setPalette(palette);
    update();
}

void AppController::tell(const std::string& message) {
    if (state_.windowVisible) {
        snackBar_.showMessage(message);
    } else {
        deps_.facilities.notifications.notify("Pictavo", message);
    }
}

void AppController::showMessage(const std::string& message) {
    snackBar_.showMessage(message);
    // The window hides right after an output, so the message also goes to the desktop.
    deps_.facilities.notifications.notify("Pictavo", message);
}

Task<void> AppController::showSignInComingSoon() {
    const AliveGuard::Watch alive = alive_.watch();
    // Waits until the profile window is shown and focused, so the dialog opens over it.
    co_await openWindow(View::profile);
    if (alive) {
        co_await deps_.dialogs.signInComingSoon();
    }
}

}  // namespace pictavo
