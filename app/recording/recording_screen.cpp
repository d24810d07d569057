#include "app/recording/recording_screen.h"

#include <QKeyEvent>
#include <QPainter>
#include <cstdio>

#include "app/annotation/annotation_painter.h"
#include "app/components/toolbar/annotation_toolbar.h"
#include "app/components/toolbar/annotation_toolbar_binding.h"
#include "app/recording/drawing_surface.h"
#include "app/recording/recording_time.h"
#include "core/channel/method_channel.h"

namespace pictavo {

using namespace std::chrono_literals;

namespace {

// How far the dashed frame (3 px out, 2 px wide, antialiased) reaches beyond the area.
constexpr int kFrameReach = 6;

}  // namespace

RecordingScreen::RecordingScreen(const PictavoPalette& palette, Inputs inputs, Services services,
                                 QWidget* parent)
    : ThemedWidget(palette, parent),
      inputs_(std::move(inputs)),
      services_(std::move(services)),
      stopwatch_(services_.scheduler),
      clickThrough_(services_.recorder),
      overlayPush_({.editor = editor_,
                    .area = [this] { return region(); },
                    .pixelRatio = [this] { return devicePixelRatioF(); }},
                   services_.recorder, services_.scheduler) {
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
    controls_ = new RecordingControlsBar(
        palette, [this] { togglePause().detach(); }, [this] { stop().detach(); }, this);
    surface_ = new DrawingSurface(
        editor_, [this](QPointF at) { addText(at).detach(); }, this);
    surface_->hide();
    connect(&editor_, &AnnotationEditor::changed, this, &RecordingScreen::editorChanged);
    refresh();
}

RecordingScreen::~RecordingScreen() {
    disconnect(&editor_, nullptr, this, nullptr);
}

void RecordingScreen::start() {
    if (started_) {
        return;
    }
    started_ = true;
    runCountdown().detach();
}

QRectF RecordingScreen::region() const {
    if (inputs_.region) {
        return *inputs_.region;
    }
    // The whole window, which the screen fills once laid out; asking the window itself also
    // holds before that.
    const QWidget* top = window();
    return QRectF(QPointF(mapFrom(top, QPoint(0, 0))), QSizeF(top->size()));
}

QString RecordingScreen::timeText() const {
    return formatRecordingTime(stopwatch_.elapsed());
}

Task<void> RecordingScreen::runCountdown() {
    const AliveGuard::Watch alive = alive_.watch();
    // Each step checks that the screen is still there and was not stopped meanwhile.
    const auto goingOn = [this, &alive] { return alive && stage_ == Stage::countdown; };
    for (int n = inputs_.settings.countdown(); n > 0; --n) {
        if (!goingOn()) {
            co_return;
        }
        countdownValue_ = n;
        update();
        co_await delay(services_.scheduler, 1000ms);
    }
    if (!goingOn()) {
        co_return;
    }
    RecorderService& recorder = services_.recorder;
    std::string path = co_await recorder.newRecordingPath(inputs_.settings);
    if (!goingOn()) {
        co_return;
    }
    RecordingInfo info;
    try {
        info = co_await recorder.start(path, region(), inputs_.settings);
    } catch (const PlatformError& e) {
        if (alive && stage_ == Stage::countdown) {
            inputs_.onError(e.message().value_or("The recording could not start."));
        }
        co_return;
    }
    if (!goingOn()) {
        // Stopped while the recorder was starting: nobody will stop it later, so do it now, and
        // drop the fraction of a second it wrote.
        try {
            co_await recorder.stop();
        } catch (const std::exception&) {
        }
        std::remove(path.c_str());
        co_return;
    }
    if (!info.warning.empty() && inputs_.onWarning) {
        inputs_.onWarning(info.warning);
    }
    info_ = info;
    recordingPath_ = std::move(path);
    stopwatch_.start();
    startTicker();
    setStage(Stage::recording);
}

void RecordingScreen::startTicker() {
    ticker_ = services_.scheduler.callAfter(kTick, [this] {
        refreshControls();
        startTicker();
    });
}

Task<void> RecordingScreen::togglePause() {
    if (stage_ != Stage::recording || pauseInFlight_) {
        co_return;  // a second press while the first waits would leave the shown state behind
    }
    const AliveGuard::Watch alive = alive_.watch();
    pauseInFlight_ = true;
    const bool resuming = paused_;
    try {
        if (resuming) {
            co_await services_.recorder.resume();
        } else {
            co_await services_.recorder.pause();
        }
    } catch (const std::exception&) {
        if (alive) {
            pauseInFlight_ = false;
        }
        co_return;  // nothing changes on screen
    }
    if (!alive) {
        co_return;
    }
    pauseInFlight_ = false;
    if (resuming) {
        stopwatch_.start();
    } else {
        stopwatch_.stop();
    }
    paused_ = !resuming;
    refresh();
}

Task<void> RecordingScreen::stop() {
    if (stage_ == Stage::stopping) {
        co_return;
    }
    if (stage_ == Stage::countdown) {
        setStage(Stage::stopping);
        inputs_.onError("");
        co_return;
    }
    const AliveGuard::Watch alive = alive_.watch();
    setStage(Stage::stopping);
    stopwatch_.stop();
    ticker_.cancel();
    // The callbacks are the owner's and outlive the screen, which may go while this waits.
    const Inputs inputs = inputs_;
    const std::string path = recordingPath_;
    try {
        co_await services_.recorder.stop();
    } catch (const PlatformError& e) {
        inputs.onError(e.message().value_or("The recording could not be saved."));
        co_return;
    }
    inputs.onDone(path);
}

Task<void> RecordingScreen::addText(QPointF at) {
    if (!services_.askText) {
        co_return;
    }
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

void RecordingScreen::setStage(Stage stage) {
    stage_ = stage;
    if (stage == Stage::recording && !toolbar_) {
        toolbar_ = new AnnotationToolbar(
            pictavoPalette(), annotationToolbarActions(editor_),
            annotationToolbarState(editor_, region(), QSizeF(size()), true), this);
        toolbar_->setGeometry(rect());
        toolbar_->show();
    } else if (stage != Stage::recording && toolbar_) {
        toolbar_->deleteLater();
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
    const bool drawing = stage_ == Stage::recording && editor_.tool().has_value();
    surface_->setGeometry(area.toAlignedRect());
    surface_->setVisible(drawing);
    surface_->updateCursor();
    if (drawing) {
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
    const bool recording = stage_ == Stage::recording;
    QString description;
    if (info_) {
        description = QStringLiteral("%1×%2 · %3 · %4 fps")
                          .arg(info_->width)
                          .arg(info_->height)
                          .arg(QString::fromStdString(info_->codec))
                          .arg(inputs_.settings.fps());
    }
    controls_->setState({.status = !recording ? Status::starting
                                   : paused_  ? Status::paused
                                              : Status::recording,
                         .text = recording ? timeText() : QStringLiteral("Starting…"),
                         .description = description});
    const QRectF area = region();
    controls_->move(RecordingControlsBar::placement(area, QSizeF(size())).toPoint());
    scheduleHitSync();
}

void RecordingScreen::scheduleHitSync() {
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
    return QRectF(QPointF(from->mapTo(top, local.topLeft())), QSizeF(local.size()));
}

void RecordingScreen::syncHitAreas() {
    if (stage_ == Stage::stopping) {
        return;
    }
    std::vector<QRectF> rects;
    if (toolbar_ && toolbar_->isVisible()) {
        for (const QRect& r : {toolbar_->barRect(), toolbar_->panelRect()}) {
            if (!r.isEmpty()) {
                rects.push_back(toWindow(r, toolbar_));
            }
        }
    }
    if (controls_->isVisible() && !controls_->size().isEmpty()) {
        rects.push_back(toWindow(controls_->rect(), controls_));
    }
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
    if (toolbar_) {
        toolbar_->setGeometry(rect());
    }
    refresh();
}

void RecordingScreen::showEvent(QShowEvent* event) {
    ThemedWidget::showEvent(event);
    setFocus(Qt::OtherFocusReason);
}

void RecordingScreen::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF area = region();
    paintDashedOutline(painter, area.adjusted(-3, -3, 3, 3), paused_);
    painter.save();
    painter.setClipRect(area);
    painter.setRenderHint(QPainter::Antialiasing);
    paintShiftedAnnotations(painter, editor_.annotations(),
                            editor_.draft() ? &*editor_.draft() : nullptr, QPointF(0, 0));
    painter.restore();
    if (stage_ == Stage::countdown) {
        paintCountdown(painter);
    }
}

void RecordingScreen::paintCountdown(QPainter& painter) const {
    const QRectF circle(region().center() - QPointF(60, 60), QSizeF(120, 120));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = QColor::fromRgba(0xFF04141A);
    fill.setAlphaF(0.72);
    painter.setBrush(fill);
    painter.setPen(QPen(QColor::fromRgba(0xFF3FBCC9), 3));
    painter.drawEllipse(circle.adjusted(1.5, 1.5, -1.5, -1.5));
    QFont font(QStringLiteral("Outfit"));
    font.setPixelSize(56);
    font.setWeight(QFont::ExtraBold);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(circle, Qt::AlignCenter, QString::number(countdownValue_));
    painter.restore();
}

}  // namespace pictavo
