#pragma once

#include <QPointer>
#include <QRectF>
#include <functional>
#include <optional>
#include <string>

#include "app/annotation/annotation_editor.h"
#include "app/components/base/themed.h"
#include "app/components/toolbar/annotation_toolbar.h"
#include "app/recording/click_through_sync.h"
#include "app/recording/drawing_surface.h"
#include "app/recording/live_overlay_push.h"
#include "app/recording/recording_controls_bar.h"
#include "app/recording/recording_session.h"
#include "app/services/recorder_service.h"
#include "core/async/alive_guard.h"
#include "core/async/scheduler.h"
#include "core/async/task.h"

namespace pictavo {

// What fills the transparent window while an area is recorded: a dashed frame around the area,
// the live marks, the countdown before the recorder starts, the controls bar and, once
// recording, the annotation toolbar. It shows a RecordingSession, which drives the recorder, and
// hands the controls bar's pause and stop to it.
//
// The window is see-through and passes the pointer to the programs beneath except over the
// controls, or everywhere while a drawing tool is chosen; the screen keeps the recorder told
// (ClickThroughSync) and hands it an image of the marks (LiveOverlayPush).
class RecordingScreen : public ThemedWidget {
    Q_OBJECT

public:
    using Stage = RecordingSession::Stage;

    struct Services {
        // Outlives the screen, or at least its use: a session gone leaves the screen inert.
        RecordingSession& session;
        RecorderService& recorder;
        Scheduler& scheduler;
        // "Add text": the text typed, or none when cancelled.
        std::function<Task<std::optional<std::string>>()> askText;
    };

    // `area` is in window coordinates; none records the whole window.
    RecordingScreen(const PictavoPalette& palette, std::optional<QRectF> area, Services services,
                    QWidget* parent = nullptr);
    ~RecordingScreen() override;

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
    Stage stage() const;
    Task<void> addText(QPointF at);
    void sessionChanged();
    void editorChanged();
    // Everything the state shows; refreshControls only the controls bar (the ticking time).
    void refresh();
    void refreshControls();
    void scheduleHitSync();
    void syncHitAreas();
    QRectF toWindow(const QRect& local, const QWidget* from) const;
    void paintCountdown(QPainter& painter, int value) const;

    std::optional<QRectF> region_;
    Services services_;
    QPointer<RecordingSession> session_;
    AnnotationEditor editor_;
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
