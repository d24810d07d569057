#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <functional>

#include "app/components/buttons/icon_button.h"
#include "app/components/glass/glass_container.h"

namespace pictavo {

class RecordingStatus;

// The small floating bar of a recording: a status dot, the elapsed time (or "Starting…"), pause
// or resume, and stop. It shows what it is given and reports the two buttons.
class RecordingControlsBar : public GlassContainer {
    Q_OBJECT

public:
    enum class Status { starting, recording, paused };

    struct State {
        Status status = Status::starting;
        QString text;
        // The recording's description, shown as the text's tooltip; empty before it is known.
        QString description;
        friend bool operator==(const State&, const State&) = default;
    };

    static constexpr double kRowWidth = 236;
    static constexpr double kRowHeight = 48;

    RecordingControlsBar(const PictavoPalette& palette, std::function<void()> onTogglePause,
                         std::function<void()> onStop, QWidget* parent = nullptr);

    void setState(const State& state);
    const State& state() const { return state_; }

    // Below the area; above it when there is no room below; inside along its bottom edge when
    // neither fits. Horizontally centred on the area within the window.
    static QPointF placement(const QRectF& area, const QSizeF& window);

    RecordingStatus* status() const { return status_; }
    IconButton* pauseButton() const { return pause_; }
    IconButton* stopButton() const { return stop_; }

private:
    static IconButton::Options pauseOptions(bool paused);

    State state_;
    RecordingStatus* status_ = nullptr;
    IconButton* pause_ = nullptr;
    IconButton* stop_ = nullptr;
};

}  // namespace pictavo
