#pragma once

#include <QPointer>
#include <QRectF>
#include <functional>
#include <optional>
#include <string>

#include "app/annotation/annotation_editor.h"
#include "app/components/base/themed.h"
#include "app/components/toolbar/annotation_toolbar.h"
#include "app/models/recording_settings.h"
#include "app/recording/click_through_sync.h"
#include "app/recording/drawing_surface.h"
#include "app/recording/live_overlay_push.h"
#include "app/recording/recording_controls_bar.h"
#include "app/recording/stopwatch.h"
#include "app/services/recorder_service.h"
#include "core/async/alive_guard.h"
#include "core/async/scheduler.h"
#include "core/async/task.h"

namespace pictavo {

// What fills the transparent window while an area is recorded: a dashed frame around the area,
// the live marks, a countdown before the recorder starts, the controls bar and, once recording,
// the annotation toolbar. It drives the recorder (count down, start, pause, resume, stop) and
// tells its owner how the recording ended; it never closes itself.
//
// The window is see-through and passes the pointer to the programs beneath except over the
// controls, or everywhere while a drawing tool is chosen; the screen keeps the recorder told
// (ClickThroughSync) and hands it an image of the marks (LiveOverlayPush).
class RecordingScreen : public ThemedWidget {
    Q_OBJECT

public:
    enum class Stage { countdown, recording, stopping };

    struct Inputs {
        // In window coordinates; none records the whole window.
        std::optional<QRectF> region;
        RecordingSettings settings;
        // Saved: the file's path.
        std::function<void(std::string path)> onDone;
        // Ended without a file: the message for the user, empty for a cancel.
        std::function<void(std::string message)> onError;
        // The recorder started with less than asked (no sound server): tell the user once.
        std::function<void(std::string message)> onWarning;
    };
    struct Services {
        RecorderService& recorder;
        Scheduler& scheduler;
        // "Add text": the text typed, or none when cancelled.
        std::function<Task<std::optional<std::string>>()> askText;
    };

    static constexpr std::chrono::milliseconds kTick{500};

    RecordingScreen(const PictavoPalette& palette, Inputs inputs, Services services,
                    QWidget* parent = nullptr);
    ~RecordingScreen() override;

    // Starts the countdown, then the recorder; not waited for. Once only.
    void start();
    Task<void> togglePause();
    // Ends the countdown or the recording; the owner waits for it when the program quits.
    Task<void> stop();

    Stage stage() const { return stage_; }
    int countdownValue() const { return countdownValue_; }
    bool paused() const { return paused_; }
    QString timeText() const;
    // The recorded area in window coordinates.
    QRectF region() const;
    AnnotationEditor& editor() { return editor_; }
    RecordingControlsBar* controlsBar() const { return controls_; }
    AnnotationToolbar* toolbar() const { return toolbar_; }
    DrawingSurface* drawingSurface() const { return surface_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    Task<void> runCountdown();
    Task<void> addText(QPointF at);
    void setStage(Stage stage);
    void editorChanged();
    // Everything the state shows; refreshControls only the controls bar (the ticking time).
    void refresh();
    void refreshControls();
    void scheduleHitSync();
    void syncHitAreas();
    QRectF toWindow(const QRect& local, const QWidget* from) const;
    void paintCountdown(QPainter& painter) const;
    void startTicker();

    Inputs inputs_;
    Services services_;
    AnnotationEditor editor_;
    bool started_ = false;
    Stage stage_ = Stage::countdown;
    int countdownValue_ = 3;
    std::string recordingPath_;
    std::optional<RecordingInfo> info_;
    bool paused_ = false;
    bool pauseInFlight_ = false;
    Stopwatch stopwatch_;
    TimerHandle ticker_;
    TimerHandle hitSync_;
    bool hitSyncPending_ = false;
    ClickThroughSync clickThrough_;
    LiveOverlayPush overlayPush_;
    RecordingControlsBar* controls_ = nullptr;
    QPointer<AnnotationToolbar> toolbar_;
    QPointer<DrawingSurface> surface_;
    AliveGuard alive_;
};

}  // namespace pictavo
