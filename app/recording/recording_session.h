#pragma once

#include <QObject>
#include <QRectF>
#include <chrono>
#include <functional>
#include <optional>
#include <string>

#include "app/models/recording_settings.h"
#include "app/recording/stopwatch.h"
#include "app/services/recorder_service.h"
#include "core/async/alive_guard.h"
#include "core/async/scheduler.h"
#include "core/async/task.h"

namespace pictavo {

// One recording from its countdown to its file: counts down, asks the recorder for a path and
// starts it, pauses and resumes it, keeps the recorded time and stops it. Nothing here is drawn:
// the recording screen shows a session, and a recording with nothing on screen runs one alone.
// It tells its owner how the recording ended; it never ends itself.
class RecordingSession : public QObject {
    Q_OBJECT

public:
    enum class Stage { countdown, recording, stopping };

    struct Inputs {
        // The area in the recording window's logical pixels, asked for when the recorder starts.
        std::function<QRectF()> region;
        RecordingSettings settings;
        // False starts at once, whatever countdown the settings ask for.
        bool countdown = true;
        // Saved: the file's path.
        std::function<void(std::string path)> onDone;
        // Ended without a file: the message for the user, empty for a cancel.
        std::function<void(std::string message)> onError;
        // The recorder started with less than asked (no sound server): tell the user once.
        std::function<void(std::string message)> onWarning;
    };

    // How often the recorded time is told while it runs.
    static constexpr std::chrono::milliseconds kTick{500};

    RecordingSession(Inputs inputs, RecorderService& recorder, Scheduler& scheduler,
                     QObject* parent = nullptr);
    ~RecordingSession() override;

    // Counts down, then starts the recorder; not waited for. Once only.
    void start();
    Task<void> togglePause();
    // Ends the countdown or the recording; the owner waits for it when the program quits.
    Task<void> stop();

    Stage stage() const { return stage_; }
    bool started() const { return started_; }
    // The number shown during the countdown.
    int countdownValue() const { return countdownValue_; }
    bool paused() const { return paused_; }
    std::chrono::milliseconds elapsed() const { return stopwatch_.elapsed(); }
    // What the recorder said it records; none before it answered.
    const std::optional<RecordingInfo>& info() const { return info_; }
    const RecordingSettings& settings() const { return inputs_.settings; }

signals:
    // The stage, the countdown or the pause changed.
    void changed();
    // Every kTick while recording, for the time shown.
    void ticked();

private:
    Task<void> run();
    void setStage(Stage stage);
    void startTicker();

    Inputs inputs_;
    RecorderService& recorder_;
    Scheduler& scheduler_;
    bool started_ = false;
    Stage stage_ = Stage::countdown;
    int countdownValue_ = 0;
    std::string path_;
    std::optional<RecordingInfo> info_;
    bool paused_ = false;
    bool pauseInFlight_ = false;
    Stopwatch stopwatch_;
    TimerHandle ticker_;
    AliveGuard alive_;
};

}  // namespace pictavo
