#include "app/controller/recording_flow.h"

#include <QDir>
#include <QUrl>
#include <stdexcept>

#include "app/controller/app_controller.h"
#include "app/recording/recording_screen.h"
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
        qCWarning(logAsync, "the recorder did not take the pointer back: %s", e.what());
    }
}

}  // namespace

Task<void> RecordingFlow::recordScreen() {
    co_await app_.capture().captureRegion(false, true);
}

Task<void> RecordingFlow::recordFullScreen() {
    AppState& state = app_.state();
    if (state.busy || state.view == View::capture || state.view == View::recording ||
        !app_.recorderAvailable()) {
        co_return;
    }
    const AliveGuard::Watch alive = alive_.watch();
    const bool covering = state.view == View::overlay || state.overlayChrome;
    app_.capture().discardCapture();
    state.recordRegion.reset();
    state.recordMode = false;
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
        startScreen();
    }
}

Task<void> RecordingFlow::beginRecording(QRectF area) {
    AppState& state = app_.state();
    app_.capture().discardCapture();
    state.recordRegion = area;
    app_.switchTo(View::recording);
    const AliveGuard::Watch alive = alive_.watch();
    co_await makeWindowSeeThrough();
    if (alive) {
        startScreen();
    }
}

void RecordingFlow::startScreen() {
    if (screen_ && app_.state().view == View::recording) {
        screen_->start();
    }
}

Task<void> RecordingFlow::makeWindowSeeThrough() {
    const AliveGuard::Watch alive = alive_.watch();
    WindowFacility& window = app_.dependencies().facilities.window;
    co_await window.setBackgroundColor(0x00000000);
    if (alive) {
        co_await window.setAlwaysOnTop(true);
    }
}

Task<void> RecordingFlow::endRecording(std::optional<std::string> path, std::string error) {
    const AliveGuard::Watch alive = alive_.watch();
    const AppController::Dependencies& deps = app_.dependencies();
    WindowFacility& window = deps.facilities.window;
    RecorderService& recorder = deps.recorderService;
    co_await clearClickThrough(recorder);
    if (!alive) {
        co_return;
    }
    const bool saved = error.empty();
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
    if (!alive) {
        co_return;
    }
    if (!saved) {
        co_await showErrorAtHome(std::move(error));
        co_return;
    }
    if (path) {
        co_await deps.trayService.setTooltip(savedTooltip(*path));
    }
}

Task<void> RecordingFlow::showErrorAtHome(std::string error) {
    const AliveGuard::Watch alive = alive_.watch();
    co_await app_.openWindow(View::home);
    if (alive) {
        co_await app_.dependencies().dialogs.recordingFailed(std::move(error));
    }
}

std::string RecordingFlow::savedTooltip(const std::string& path) {
    const std::size_t cut = path.find_last_of("/\\");
    const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    return "Pictavo \u2014 saved " + name;
}

Task<void> RecordingFlow::saveRecordingSettings(RecordingSettings settings) {
    AppSettings next = app_.settings().copyWith({.recording = std::move(settings)});
    app_.state().settings = next;
    app_.update();
    co_await app_.dependencies().settingsService.save(next);
}

Task<void> RecordingFlow::openRecordingsFolder() {
    const AppController::Dependencies& deps = app_.dependencies();
    const std::string folder = deps.recorderService.folderFor(app_.settings().recording());
    if (!QDir().mkpath(QString::fromStdString(folder))) {
        throw std::runtime_error("the recordings folder " + folder + " could not be created");
    }
    deps.facilities.process.openUrl(
        QUrl::fromLocalFile(QString::fromStdString(folder)).toString().toStdString());
    co_return;
}

void RecordingFlow::attach(RecordingScreen* screen) {
    screen_ = screen;
}

Task<void> RecordingFlow::stopRunning() {
    if (app_.state().view != View::recording || !screen_) {
        co_return;
    }
    co_await screen_->stop();
}

}  // namespace pictavo
