#pragma once

#include <QRectF>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "app/models/recording_settings.h"
#include "core/async/alive_guard.h"
#include "core/async/task.h"
#include "core/platform/window_facility.h"

namespace pictavo {

class AppController;
class RecordingSession;

// The recording flow: the capture overlay's chosen area (or the whole screen) handed to the
// recording screen in the window turned transparent and kept on top, and back to the tray or,
// after a failure, to the home window with the reason. The record shortcut may also record the
// whole screen with nothing on it at all: the window stays hidden and only the tray tells.
class RecordingFlow {
public:
    // The dark palette's background, the window's colour outside a recording.
    static constexpr std::uint32_t kWindowBackground = 0xFF04141A;

    explicit RecordingFlow(AppController& app);
    ~RecordingFlow();
    RecordingFlow(const RecordingFlow&) = delete;
    RecordingFlow& operator=(const RecordingFlow&) = delete;

    // Freezes the screen to choose an area to record.
    Task<void> recordScreen();
    // Records the whole screen with the usual countdown and controls.
    Task<void> recordFullScreen();
    // The record shortcut: stops a running recording; otherwise starts one as the settings
    // ask (the whole screen at once, shown or not, or the area selection first). Ignored while
    // a recording starts or stops, and within a second of the last press it acted on.
    void recordShortcutPressed();
    // The pause shortcut: pauses or resumes a running recording, nothing otherwise.
    void pauseShortcutPressed();
    // The tray's ways to end or pause a recording it shows.
    void stopRecording();
    void togglePause();
    // The capture overlay's "Record": the area in the covering window's logical pixels.
    Task<void> beginRecording(QRectF area);
    // How the recording screen ended: a file, a message for the user, or neither (a cancel).
    Task<void> endRecording(std::optional<std::string> path, std::string error);
    Task<void> saveRecordingSettings(RecordingSettings settings);
    Task<void> openRecordingsFolder();
    // Creates the folder and opens it in the desktop's file browser; false when it cannot be
    // created.
    bool showFolder(const std::string& folder);

    // From the moment a recording is asked for until it has ended.
    bool active() const { return session_ != nullptr; }
    // The recording under way, which the recording screen shows; none outside one.
    RecordingSession* session() const { return session_.get(); }
    // Stops a running recording and waits until its file is finished; at once without one.
    Task<void> stopRunning();

    // The tray's tooltip after a saved recording: the file's name after the last "/" or "\".
    static std::string savedTooltip(const std::string& path);

    // How long after a press the record shortcut is deaf: a held or bouncing key must not stop
    // the recording it just started, nor start a second.
    static constexpr std::chrono::milliseconds kShortcutQuiet{1000};

private:
    // The whole screen with the recording screen over it.
    Task<void> recordWholeScreen(bool countdown);
    // The whole screen with the window hidden: nothing of ours is drawn at all.
    Task<void> recordWithNothingShown();
    void createSession(bool countdown, bool shown);
    QRectF recordedArea() const;
    void sessionChanged();
    Task<void> makeWindowSeeThrough();
    // Counts down and starts the recorder, once the window is what the recording needs.
    void startSession();
    // Back from the transparent covering window to the hidden (saved) or home window.
    Task<void> restoreWindow(bool saved);
    Task<void> showErrorAtHome(std::string error);
    Task<void> showTrayState();

    AppController& app_;
    std::unique_ptr<RecordingSession> session_;
    // The recording screen shows the session (rather than nothing).
    bool shown_ = false;
    std::optional<std::chrono::milliseconds> lastShortcutPress_;
    // The recorded time last shown in the tray's tooltip, so that the clock's ticks only send
    // a new second; empty outside a recording.
    std::string trayTooltip_;
    // The tooltip between recordings: the plain name, or the last file saved.
    std::string restingTooltip_ = "Pictavo";
    AliveGuard alive_;
};

}  // namespace pictavo
