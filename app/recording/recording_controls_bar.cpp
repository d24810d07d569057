/*
 * Builds the row of status, pause and stop once, and afterwards alters it only through setState(),
 * which can be called on every tick because it swaps the pause button's options only when needed.
 * Button presses go straight to the callbacks and leave the shown state alone until the owner sets
 * a new one. The position is computed separately from the area and window size, without touching
 * the widget.
 */
#include "app/recording/recording_controls_bar.h"

#include <QHBoxLayout>
#include <algorithm>

#include "app/components/buttons/icon_button.h"
#include "app/recording/recording_status.h"
#include "app/theme/icons.h"

namespace pictavo {

namespace {

constexpr QRgb kRecordingRed = 0xFFE5484D;
constexpr QRgb kPausedAmber = 0xFFFFB454;

}  // namespace

RecordingControlsBar::RecordingControlsBar(const PictavoPalette& palette,
                                           std::function<void()> onTogglePause,
                                           std::function<void()> onStop, QWidget* parent)
    : GlassContainer(palette, Options{.radius = 24, .inset = std::nullopt}, parent) {
    auto* row = new QWidget;
    row->setAttribute(Qt::WA_TranslucentBackground);
    row->setFixedSize(static_cast<int>(kRowWidth), static_cast<int>(kRowHeight));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(16, 0, 6, 0);
    layout->setSpacing(0);
    status_ = new RecordingStatus(palette);
    layout->addWidget(status_, 1);
    pause_ = new IconButton(palette, pauseOptions(false), std::move(onTogglePause));
    layout->addWidget(pause_);
    stop_ = new IconButton(palette,
                           IconButton::Options{.icon = icons::stop,
                                               .iconSize = 20,
                                               .tooltip = QStringLiteral("Stop and save"),
                                               .diameter = 36,
                                               .fill = QColor::fromRgba(kRecordingRed),
                                               .iconColor = Qt::white},
                           std::move(onStop));
    layout->addWidget(stop_);
    setChild(row);
    setFixedSize(row->size());
    // Applies the default starting state, which disables pause; the icon already matches, so it is
    // not set again.
    setState(state_);
}

IconButton::Options RecordingControlsBar::pauseOptions(bool paused) {
    return {.icon = paused ? icons::playArrow : icons::pause,
            .iconSize = 22,
            .tooltip = paused ? QStringLiteral("Resume") : QStringLiteral("Pause")};
}

void RecordingControlsBar::setState(const State& state) {
    // Must be compared before state_ is overwritten. Going from starting to recording keeps the
    // pause icon; only entering or leaving paused changes it.
    const bool pauseChanged = (state.status == Status::paused) != (state_.status == Status::paused);
    state_ = state;
    if (pauseChanged) {
        pause_->setOptions(pauseOptions(state_.status == Status::paused));
    }
    // Stop stays enabled while starting, so a countdown can still be called off.
    pause_->setEnabled(state_.status != Status::starting);
    QColor dot;  // muted while starting or stopping
    if (state_.status == Status::recording) {
        dot = QColor::fromRgba(kRecordingRed);
    } else if (state_.status == Status::paused) {
        dot = QColor::fromRgba(kPausedAmber);
    }
    status_->show(dot, state_.text);
    status_->setToolTip(state_.description);
}

QPointF RecordingControlsBar::placement(const QRectF& area, const QSizeF& window) {
    double y = area.bottom() + 12;
    // In a window 1080 high, an area ending at 1000 puts the bar at 1012, and 1012 + 48 + 8 fits.
    // One ending at 1040 does not fit: with its top at 200 the bar goes to 140, with its top at 50
    // that would be -10, so it sits inside at 976.
    if (y + kRowHeight + 8 > window.height()) {
        y = area.top() - 12 - kRowHeight;
        if (y < 8) {
            y = area.bottom() - kRowHeight - 16;
        }
    }
    // The inner max keeps the upper bound from falling below 8 in windows narrower than 252, which
    // std::clamp requires. An area centred at 100 gives -18, raised to 8.
    const double x = std::clamp(area.center().x() - kRowWidth / 2, 8.0,
                                std::max(8.0, window.width() - kRowWidth - 8));
    return {x, y};
}

}  // namespace pictavo
