/*
 * Drives one recording from the request to its end. Each way to start turns away when a session
 * exists, creates the session before its first wait so that a second request finds it, then
 * prepares the window and only after that starts the session. The session reports back through its
 * callbacks into endRecording, which restores the window, drops the session and resets the tray.
 * Almost every step may suspend, and the flow may be gone when it resumes, so code that needs
 * members after a wait checks its alive watch first.
 */
#include "app/controller/recording_flow.h"

#include <QDir>
#include <QUrl>
#include <stdexcept>

#include "app/controller/app_controller.h"
#include "app/controller/run_detached.h"
#include "app/recording/recording_session.h"
#include "app/recording/recording_time.h"
#include "core/util/log.h"

namespace pictavo {

using namespace std::chrono_literals;

namespace {

// The window is the recording's only way back: a recorder that does not answer must not keep it
// transparent, on top and passing the pointer through.
Task<void> clearClickThrough(RecorderService& recorder) {
    try {
        co_await recorder.setClickThrough(false);
    } catch (const std::exception& e) {
        // Logged and swallowed, so that restoreWindow still goes on to its remaining steps.
        qCWarning(logAsync, "the recorder did not take the pointer back: %s", e.what());
    }
}

}  // namespace

RecordingFlow::RecordingFlow(AppController& app) : app_(app) {}

// Defined here because the header only forward-declares RecordingSession, and the unique_ptr needs
// the complete type to delete it.
RecordingFlow::~RecordingFlow() = default;

Task<void> RecordingFlow::recordScreen() {
    co_await app_.capture().captureRegion(false, true);
}

Task<void> RecordingFlow::recordFullScreen() {
    co_await recordWholeScreen(true);
}

void RecordingFlow::recordShortcutPressed() {
    const std::chrono::milliseconds now = app_.dependencies().facilities.scheduler.now();
    // Measured from the last press that did something: after one at 5000 ms, a press at 5999 is
    // dropped and one at 6000 counts. Dropped presses do not set the time, so they never lengthen
    // the quiet.
    if (lastShortcutPress_ && now - *lastShortcutPress_ < kShortcutQuiet) {
        return;
    }
    if (session_) {
        // Starting, counting down or already stopping: the press that began that counts.
        if (session_->stage() == RecordingSession::Stage::recording) {
            // Stopping counts as well, or a bounce arriving after the session has gone would start
            // a new recording.
            lastShortcutPress_ = now;
            stopRecording();
        }
        return;
    }
    const AppState& state = app_.state();
    // Checked before the time is noted, so that a press refused here does not silence the next
    // one.
    if (state.busy || state.view == View::capture || !app_.recorderAvailable()) {
        return;
    }
    lastShortcutPress_ = now;
    const RecordingSettings& settings = app_.settings().recording();
    // Three outcomes: the area selection, the whole screen with controls but no countdown, or the
    // whole screen with the window hidden.
    if (!settings.hotKeyStartsFullScreen()) {
        runDetached(recordScreen());
    } else if (settings.hotKeyShowsControls()) {
        runDetached(recordWholeScreen(false));
    } else {
        runDetached(recordWithNothingShown());
    }
}

void RecordingFlow::pauseShortcutPressed() {
    togglePause();
}

void RecordingFlow::stopRecording() {
    if (session_) {
        runDetached(session_->stop());
    }
}

void RecordingFlow::togglePause() {
    // A paused recording is still in the recording stage, so the same call resumes it.
    if (session_ && session_->stage() == RecordingSession::Stage::recording) {
        runDetached(session_->togglePause());
    }
}

Task<void> RecordingFlow::recordWholeScreen(bool countdown) {
    AppState& state = app_.state();
    if (state.busy || state.view == View::capture || session_ || !app_.recorderAvailable()) {
        co_return;
    }
    const AliveGuard::Watch alive = alive_.watch();
    // Read before switchTo replaces the view. A window that already covers the screen skips the
    // title bar and covering steps below.
    const bool covering = state.view == View::overlay || state.overlayChrome;
    app_.capture().discardCapture();
    // Without a region, recordedArea falls back to the whole window.
    state.recordRegion.reset();
    state.recordMode = false;
    // Nothing waits between the check of session_ above and this line, so two requests cannot both
    // get through.
    createSession(countdown, true);
    app_.switchTo(View::recording);
    co_await makeWindowSeeThrough();
    if (!alive) {
        co_return;
    }
    WindowFacility& window = app_.dependencies().facilities.window;
    if (!covering) {
        co_await window.setTitleBarStyle(TitleBarStyle::hidden, false);
        if (!alive) {
            co_return;
        }
        co_await app_.capture().coverScreen();
        if (!alive) {
            co_return;
        }
    }
    state.overlayChrome = false;
    co_await app_.showWindow();
    if (!alive) {
        co_return;
    }
    co_await window.focus();
    if (alive) {
        startSession();
    }
}

Task<void> RecordingFlow::recordWithNothingShown() {
    AppState& state = app_.state();
    if (state.busy || state.view == View::capture || session_ || !app_.recorderAvailable()) {
        co_return;
    }
    const AliveGuard::Watch alive = alive_.watch();
    state.recordRegion.reset();
    state.recordMode = false;
    createSession(false, false);
    // An open overlay is closed, a visible window is hidden, and a window already out of sight
    // needs neither.
    if (state.view == View::overlay) {
        co_await app_.capture().closeCapture();
        if (!alive) {
            co_return;
        }
    } else if (state.windowVisible) {
        // Out of the picture, and out of the way of the covering step below.
        co_await app_.dependencies().facilities.window.setSkipTaskbar(true);
        if (!alive) {
            co_return;
        }
        co_await app_.hideWindow();
        if (!alive) {
            co_return;
        }
    }
    // The hidden window is laid over the whole screen, so that the whole window is the whole
    // screen; it stays unmapped, and the recorder finds nothing of ours to blend or to see.
    co_await app_.capture().prewarmOverlay();
    if (alive) {
        startSession();
    }
}

Task<void> RecordingFlow::beginRecording(QRectF area) {
    AppState& state = app_.state();
    if (session_) {
        co_return;
    }
    app_.capture().discardCapture();
    // Stored before the session exists, because its region callback reads the area from here.
    state.recordRegion = area;
    createSession(true, true);
    app_.switchTo(View::recording);
    const AliveGuard::Watch alive = alive_.watch();
    co_await makeWindowSeeThrough();
    if (alive) {
        startSession();
    }
}

void RecordingFlow::createSession(bool countdown, bool shown) {
    const AppController::Dependencies& deps = app_.dependencies();
    // The region is passed as a function, not a value: for the whole screen it is the window's
    // size, which is right only once the window has been laid over the screen. The two endings
    // both lead to endRecording, a file with an empty error or a message with no path.
    RecordingSession::Inputs inputs{
        .region = [this] { return recordedArea(); },
        .settings = app_.settings().recording(),
        .countdown = countdown,
        .onDone = [this](std::string path) { runDetached(endRecording(std::move(path), "")); },
        .onError =
            [this](std::string message) {
                runDetached(endRecording(std::nullopt, std::move(message)));
            },
        .onWarning =
            [&deps](std::string message) {
                deps.facilities.notifications.notify("Pictavo", std::move(message));
            },
    };
    session_ = std::make_unique<RecordingSession>(std::move(inputs), deps.recorderService,
                                                  deps.facilities.scheduler);
    shown_ = shown;
    // These connections have no receiver object and so last as long as the session, which this
    // flow owns.
    QObject::connect(session_.get(), &RecordingSession::changed, [this] { sessionChanged(); });
    QObject::connect(session_.get(), &RecordingSession::ticked,
                     [this] { runDetached(showTrayState()); });
    // The signals only tell of later changes, so the tray gets the first state by this direct
    // call.
    sessionChanged();
}

QRectF RecordingFlow::recordedArea() const {
    const AppState& state = app_.state();
    // A chosen area is used as it is; otherwise a window of 1920 by 1080 gives the rectangle from
    // 0,0 with that size.
    if (state.recordRegion) {
        return *state.recordRegion;
    }
    // The window fills the screen by now, shown or not.
    return QRectF(QPointF(0, 0), QSizeF(app_.widget().window()->size()));
}

void RecordingFlow::startSession() {
    // The waits before this call leave time for the session to end or the user to move to another
    // view. A shown recording then does not start; a hidden one has no screen of its own, so the
    // view does not matter.
    if (session_ && (!shown_ || app_.state().view == View::recording)) {
        session_->start();
    }
}

void RecordingFlow::sessionChanged() {
    // From the first moment to the last the tray offers to stop, even before the recorder runs.
    const TrayRecordingState state = !session_            ? TrayRecordingState::idle
                                     : session_->paused() ? TrayRecordingState::paused
                                                          : TrayRecordingState::recording;
    // Detached because this also runs as a signal handler, which cannot wait for the tray.
    runDetached(app_.dependencies().trayService.setRecordingState(state));
    runDetached(showTrayState());
}

Task<void> RecordingFlow::showTrayState() {
    if (!session_ || session_->stage() != RecordingSession::Stage::recording) {
        co_return;
    }
    std::string tooltip =
        (session_->paused() ? "Pictavo \u2014 paused at " : "Pictavo \u2014 recording ") +
        formatRecordingTime(session_->elapsed()).toStdString();
    if (tooltip == trayTooltip_) {
        co_return;
    }
    // Noted before the wait, so that a tick arriving meanwhile compares with the text already on
    // its way. No member is touched after the wait, so no alive watch is needed.
    trayTooltip_ = tooltip;
    co_await app_.dependencies().trayService.setTooltip(std::move(tooltip));
}

Task<void> RecordingFlow::makeWindowSeeThrough() {
    const AliveGuard::Watch alive = alive_.watch();
    WindowFacility& window = app_.dependencies().facilities.window;
    // restoreWindow undoes these two steps in the opposite order.
    co_await window.setBackgroundColor(0x00000000);
    if (alive) {
        co_await window.setAlwaysOnTop(true);
    }
}

Task<void> RecordingFlow::endRecording(std::optional<std::string> path, std::string error) {
    const AliveGuard::Watch alive = alive_.watch();
    // Judged by the error alone: a cancel, with neither file nor message, counts as saved here and
    // hides the window in the same way.
    const bool saved = error.empty();
    if (shown_) {
        co_await restoreWindow(saved);
        if (!alive) {
            co_return;
        }
    } else {
        app_.state().recordRegion.reset();
        // The session goes below, not inside its own last call.
        co_await delay(app_.dependencies().facilities.scheduler, 0ms);
        if (!alive) {
            co_return;
        }
    }
    // By now restoreWindow has switched the view and let one turn of the event loop pass, so the
    // recording screen that shows this session has gone before it.
    session_.reset();
    shown_ = false;
    // With the session gone this reports idle to the tray.
    sessionChanged();
    // Read before the text is cleared: it tells whether the tray still shows a recorded time that
    // must be replaced.
    const bool toldTime = !trayTooltip_.empty();
    trayTooltip_.clear();
    if (path) {
        restingTooltip_ = savedTooltip(*path);
    }
    // A recording that failed before any time was shown leaves the tooltip alone. One that failed
    // later brings back the resting text, which may still name an earlier file.
    if (path || toldTime) {
        co_await app_.dependencies().trayService.setTooltip(restingTooltip_);
        if (!alive) {
            co_return;
        }
    }
    // Comes last because it waits for the user's answer: the session is already gone, so active()
    // is false while the dialog is open.
    if (!saved) {
        co_await showErrorAtHome(std::move(error));
    }
}

Task<void> RecordingFlow::restoreWindow(bool saved) {
    const AliveGuard::Watch alive = alive_.watch();
    const AppController::Dependencies& deps = app_.dependencies();
    WindowFacility& window = deps.facilities.window;
    RecorderService& recorder = deps.recorderService;
    co_await clearClickThrough(recorder);
    if (!alive) {
        co_return;
    }
    // After a failure the window is not hidden, as it is about to show the home view and the
    // message.
    if (saved) {
        // Out of sight before it changes: the window still covers the screen, and turning it
        // opaque and back into a small window would flash over the desktop.
        co_await window.setSkipTaskbar(true);
        if (!alive) {
            co_return;
        }
        co_await app_.hideWindow();
        if (!alive) {
            co_return;
        }
    }
    co_await window.setAlwaysOnTop(false);
    if (!alive) {
        co_return;
    }
    co_await window.setBackgroundColor(kWindowBackground);
    if (!alive) {
        co_return;
    }
    co_await app_.capture().restoreNormalWindowChrome();
    if (!alive) {
        co_return;
    }
    AppState& state = app_.state();
    state.recordRegion.reset();
    state.recordMode = false;
    app_.switchTo(View::home);
    // The recording screen goes with the next turn of the event loop; then the pointer is taken
    // back once more, in case the screen's last message crossed the first.
    co_await delay(deps.facilities.scheduler, 0ms);
    if (!alive) {
        co_return;
    }
    co_await clearClickThrough(recorder);
}

Task<void> RecordingFlow::showErrorAtHome(std::string error) {
    const AliveGuard::Watch alive = alive_.watch();
    // The dialog is drawn inside the window, so the window has to be open first.
    co_await app_.openWindow(View::home);
    if (alive) {
        co_await app_.dependencies().dialogs.recordingFailed(std::move(error));
    }
}

std::string RecordingFlow::savedTooltip(const std::string& path) {
    // For "/rec/a.mp4" the last separator is at 4 and the name is "a.mp4". A path without a
    // separator is used whole.
    const std::size_t cut = path.find_last_of("/\\");
    const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    return "Pictavo \u2014 saved " + name;
}

Task<void> RecordingFlow::saveRecordingSettings(RecordingSettings settings) {
    AppSettings next = app_.settings().copyWith({.recording = std::move(settings)});
    co_await app_.storeSettings(std::move(next));
}

Task<void> RecordingFlow::openRecordingsFolder() {
    const std::string folder =
        app_.dependencies().recorderService.folderFor(app_.settings().recording());
    if (!showFolder(folder)) {
        throw std::runtime_error("the recordings folder " + folder + " could not be created");
    }
    // Nothing waits here, but this makes the function a coroutine, so the exception above travels
    // with the task.
    co_return;
}

bool RecordingFlow::showFolder(const std::string& folder) {
    const QString path = QString::fromStdString(folder);
    // mkpath also creates missing parents and succeeds when the folder already exists.
    if (!QDir().mkpath(path)) {
        return false;
    }
    app_.dependencies().facilities.process.openUrl(
        QUrl::fromLocalFile(path).toString().toStdString());
    return true;
}

Task<void> RecordingFlow::stopRunning() {
    if (session_) {
        co_await session_->stop();
    }
}

}  // namespace pictavo
