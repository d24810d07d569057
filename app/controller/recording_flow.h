#pragma once

#include <QPointer>
#include <QRectF>
#include <optional>
#include <string>

#include "app/models/recording_settings.h"
#include "core/async/alive_guard.h"
#include "core/async/task.h"
#include "core/platform/window_facility.h"

namespace pictavo {

class AppController;
class RecordingScreen;

// The recording flow: the capture overlay's chosen area (or the whole screen) handed to the
// recording screen in the window turned transparent and kept on top, and back to the tray or,
// after a failure, to the home window with the reason.
class RecordingFlow {
public:
    // The dark palette's background, the window's colour outside a recording.
    static constexpr std::uint32_t kWindowBackground = 0xFF04141A;

    explicit RecordingFlow(AppController& app) : app_(app) {}
    RecordingFlow(const RecordingFlow&) = delete;
    RecordingFlow& operator=(const RecordingFlow&) = delete;

    // Freezes the screen to choose an area to record.
    Task<void> recordScreen();
    // Records the whole screen with the usual countdown and controls.
    Task<void> recordFullScreen();
    // The capture overlay's "Record": the area in the covering window's logical pixels.
    Task<void> beginRecording(QRectF area);
    // How the recording screen ended: a file, a message for the user, or neither (a cancel).
    Task<void> endRecording(std::optional<std::string> path, std::string error);
    Task<void> saveRecordingSettings(RecordingSettings settings);
    Task<void> openRecordingsFolder();

    // The recording screen now shown, so that quitting can stop it first.
    void attach(RecordingScreen* screen);
    // Stops a running recording and waits until its file is finished; at once without one.
    Task<void> stopRunning();

    // The tray's tooltip after a saved recording: the file's name after the last "/" or "\".
    static std::string savedTooltip(const std::string& path);

private:
    Task<void> makeWindowSeeThrough();
    // Counts down and starts the recorder, once the window is what the recording needs.
    void startScreen();
    Task<void> showErrorAtHome(std::string error);

    AppController& app_;
    QPointer<RecordingScreen> screen_;
    AliveGuard alive_;
};

}  // namespace pictavo
