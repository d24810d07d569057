/*
 * Joins the recording session and the annotation editor to what the window shows. Signals from
 * either lead to refresh(), which derives the toolbar, drawing surface, controls and repaint from
 * the current state instead of tracking differences; a session tick updates only the controls.
 * Editor changes also start an overlay push. Every controls update ends by scheduling a deferred
 * report of the clickable areas, so that the recorder hears of positions after layout has settled.
 */
#include "app/recording/recording_screen.h"

#include <QKeyEvent>
#include <QPainter>

#include "app/annotation/annotation_painter.h"
#include "app/components/toolbar/annotation_toolbar.h"
#include "app/components/toolbar/annotation_toolbar_binding.h"
#include "app/recording/drawing_surface.h"
#include "app/recording/recording_time.h"

namespace pictavo {

using namespace std::chrono_literals;

namespace {

// How far the dashed frame (3 px out, 2 px wide, antialiased) reaches beyond the area.
constexpr int kFrameReach = 6;

}  // namespace

// session_, clickThrough_ and overlayPush_ are initialised from services_, so they must stay
// declared after it in the class. The two overlay callbacks run at push time and so see the area
// and pixel ratio of that moment.
RecordingScreen::RecordingScreen(const PictavoPalette& palette, std::optional<QRectF> area,
                                 Services services, QWidget* parent)
    : ThemedWidget(palette, parent),
      region_(area),
      services_(std::move(services)),
      session_(&services_.session),
      clickThrough_(services_.recorder),
      overlayPush_({.editor = editor_,
                    .area = [this] { return region(); },
                    .pixelRatio = [this] { return devicePixelRatioF(); }},
                   services_.recorder, services_.scheduler) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
    controls_ = new RecordingControlsBar(
        palette,
        [this] {
            // The QPointer turns null when the session is destroyed, and a press then does
            // nothing.
            if (session_) {
                session_->togglePause().detach();
            }
        },
        [this] {
            if (session_) {
                session_->stop().detach();
            }
        },
        this);
    surface_ = new DrawingSurface(
        editor_, [this](QPointF at) { addText(at).detach(); }, this);
    surface_->hide();
    connect(&editor_, &AnnotationEditor::changed, this, &RecordingScreen::editorChanged);
    connect(session_, &RecordingSession::changed, this, &RecordingScreen::sessionChanged);
    // Ticks skip refresh(), so the running time does not repaint the marks.
    connect(session_, &RecordingSession::ticked, this, &RecordingScreen::refreshControls);
    // The session may already be past its countdown, and no signal would repeat that.
    sessionChanged();
}

RecordingScreen::~RecordingScreen() {
    // The editor is a member and outlives this body; a signal from it during teardown would
    // otherwise reach a half-destroyed screen.
    disconnect(&editor_, nullptr, this, nullptr);
}

RecordingScreen::Stage RecordingScreen::stage() const {
    // A vanished session counts as stopping, which removes the toolbar and ends the reports to the
    // recorder.
    return session_ ? session_->stage() : Stage::stopping;
}

QRectF RecordingScreen::region() const {
    if (region_) {
        return *region_;
    }
    // The whole window, which the screen fills once laid out; asking the window itself also
    // holds before that.
    const QWidget* top = window();
    return QRectF(QPointF(mapFrom(top, QPoint(0, 0))), QSizeF(top->size()));
}

QString RecordingScreen::timeText() const {
    return formatRecordingTime(session_ ? session_->elapsed() : 0ms);
}

Task<void> RecordingScreen::addText(QPointF at) {
    if (!services_.askText) {
        co_return;
    }
    // The screen may be destroyed while the text is being typed, so the watch is tested before any
    // member is used. Cancelled or blank text adds no mark.
    const AliveGuard::Watch alive = alive_.watch();
    const std::optional<std::string> text = co_await services_.askText();
    if (!alive || !text) {
        co_return;
    }
    const QString trimmed = QString::fromStdString(*text).trimmed();
    if (!trimmed.isEmpty()) {
        editor_.addText(at, trimmed);
    }
}

void RecordingScreen::sessionChanged() {
    const bool recording = stage() == Stage::recording;
    // The session also signals pauses and countdown steps, so the toolbar is built only if there
    // is none yet.
    if (recording && !toolbar_) {
        toolbar_ = new AnnotationToolbar(
            pictavoPalette(), annotationToolbarActions(editor_),
            annotationToolbarState(editor_, region(), QSizeF(size()), true), this);
        toolbar_->show();
    } else if (!recording && toolbar_) {
        toolbar_->deleteLater();
        // deleteLater() keeps the object until the event loop runs, so the pointer is cleared now
        // to keep refresh() from using it.
        toolbar_ = nullptr;
    }
    refresh();
}

void RecordingScreen::editorChanged() {
    overlayPush_.changed();
    refresh();
}

void RecordingScreen::refresh() {
    refreshControls();
    const QRectF area = region();
    if (toolbar_) {
        toolbar_->setState(annotationToolbarState(editor_, area, QSizeF(size()), true));
    }
    const bool drawing = stage() == Stage::recording && editor_.tool().has_value();
    // The surface adds its own position to pointer coordinates, so it has to follow the area.
    // Fractional edges grow outward: 10.4 to 50.2 becomes 10 to 51.
    surface_->setGeometry(area.toAlignedRect());
    // Hiding the surface during a drag ends that drag in its hideEvent().
    surface_->setVisible(drawing);
    surface_->updateCursor();
    if (drawing) {
        // The order matters: the surface goes above the screen, then the bars above the surface,
        // or it would take the clicks meant for buttons that overlap the area.
        surface_->raise();
        controls_->raise();
        if (toolbar_) {
            toolbar_->raise();
        }
    }
    // The frame, the marks and the countdown; the bars repaint themselves.
    update(area.adjusted(-kFrameReach, -kFrameReach, kFrameReach, kFrameReach).toAlignedRect());
}

void RecordingScreen::refreshControls() {
    using Status = RecordingControlsBar::Status;
    const bool recording = stage() == Stage::recording;
    const bool paused = session_ && session_->paused();
    QString description;
    if (session_ && session_->info()) {
        const RecordingInfo& info = *session_->info();
        description = QStringLiteral("%1×%2 · %3 · %4 fps")
                          .arg(info.width)
                          .arg(info.height)
                          .arg(QString::fromStdString(info.codec))
                          .arg(session_->settings().fps());
    }
    // Recording is tested first because the session's paused flag can remain set after a stop. The
    // countdown and the stopping stage both show as starting.
    controls_->setState({.status = !recording ? Status::starting
                                   : paused   ? Status::paused
                                              : Status::recording,
                         .text = recording ? timeText() : QStringLiteral("Starting…"),
                         .description = description});
    const QRectF area = region();
    controls_->move(RecordingControlsBar::placement(area, QSizeF(size())).toPoint());
    scheduleHitSync();
}

void RecordingScreen::scheduleHitSync() {
    // Several refreshes in one turn of the event loop share a single report.
    if (hitSyncPending_) {
        return;
    }
    hitSyncPending_ = true;
    // Once the frame is laid out: the toolbar places its panel as it handles the new state.
    hitSync_ = services_.scheduler.callAfter(0ms, [this] {
        hitSyncPending_ = false;
        syncHitAreas();
    });
}

QRectF RecordingScreen::toWindow(const QRect& local, const QWidget* from) const {
    const QWidget* top = window();
    // Only the corner needs mapping, since child widgets are not scaled.
    return QRectF(QPointF(from->mapTo(top, local.topLeft())), QSizeF(local.size()));
}

void RecordingScreen::syncHitAreas() {
    // Once stopping, the recorder gets no further click-through messages from here.
    if (stage() == Stage::stopping) {
        return;
    }
    std::vector<QRectF> rects;
    if (toolbar_ && toolbar_->isVisible()) {
        for (const QRect& r : {toolbar_->barRect(), toolbar_->panelRect()}) {
            // An empty rectangle has nothing to click and is left out.
            if (!r.isEmpty()) {
                rects.push_back(toWindow(r, this));
            }
        }
    }
    if (controls_->isVisible() && !controls_->size().isEmpty()) {
        rects.push_back(toWindow(controls_->rect(), controls_));
    }
    // Runs after each tick too, but ClickThroughSync drops an answer equal to the last one. The
    // rectangles are passed even while a tool claims the whole window.
    clickThrough_.sync(editor_.tool().has_value(), std::move(rects));
}

void RecordingScreen::keyPressEvent(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape) {
        ThemedWidget::keyPressEvent(event);
        return;
    }
    // Escape never stops the recording: it closes the panel, then lets the pointer through.
    if (editor_.panel() != ToolbarPanel::none) {
        editor_.closePanel();
    } else {
        editor_.setTool(std::nullopt);
    }
    event->accept();
}

void RecordingScreen::resizeEvent(QResizeEvent* event) {
    ThemedWidget::resizeEvent(event);
    // The bar's placement depends on the window size, as does the area when the whole window is
    // recorded.
    refresh();
}

void RecordingScreen::showEvent(QShowEvent* event) {
    ThemedWidget::showEvent(event);
    // Key events go to the focused widget, so Escape would not arrive here without this.
    setFocus(Qt::OtherFocusReason);
}

void RecordingScreen::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF area = region();
    // Drawn before the clip is set, because the frame lies 3 px outside the area and would be cut
    // away.
    paintDashedOutline(painter, area.adjusted(-3, -3, 3, 3), session_ && session_->paused());
    painter.save();
    painter.setClipRect(area);
    painter.setRenderHint(QPainter::Antialiasing);
    // The shift is zero because the marks are already kept in window coordinates.
    paintShiftedAnnotations(painter, editor_.annotations(),
                            editor_.draft() ? &*editor_.draft() : nullptr, QPointF(0, 0));
    painter.restore();
    const int countdown = session_ ? session_->countdownValue() : 0;
    // The value reaches 0 while the stage is still countdown, until the recorder has started;
    // nothing is drawn in that gap.
    if (stage() == Stage::countdown && countdown > 0) {
        paintCountdown(painter, countdown);
    }
}

void RecordingScreen::paintCountdown(QPainter& painter, int value) const {
    const QRectF circle(region().center() - QPointF(60, 60), QSizeF(120, 120));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = QColor::fromRgba(0xFF04141A);
    fill.setAlphaF(0.72);
    painter.setBrush(fill);
    painter.setPen(QPen(QColor::fromRgba(0xFF3FBCC9), 3));
    // The 3 px pen straddles the outline, so insetting by half its width keeps the ring within the
    // 120 px circle.
    painter.drawEllipse(circle.adjusted(1.5, 1.5, -1.5, -1.5));
    QFont font(QStringLiteral("Outfit"));
    font.setPixelSize(56);
    font.setWeight(QFont::ExtraBold);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(circle, Qt::AlignCenter, QString::number(value));
    painter.restore();
}

}  // namespace pictavo
