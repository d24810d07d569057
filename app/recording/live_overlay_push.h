#pragma once

#include <QRectF>
#include <QSize>
#include <cstdint>
#include <functional>
#include <vector>

#include "app/annotation/annotation_editor.h"
#include "app/services/recorder_service.h"
#include "core/async/alive_guard.h"
#include "core/async/scheduler.h"

namespace pictavo {

// Hands the recorder an image of the live marks over the recorded area after they change, so
// that the recorder can put them into the video where the window does not already show them.
//
// Rendering a full-area image is the costly part, so changes are merged: at most one push per
// 80 ms, never two at a time, and the state after the last change is always pushed.
class LiveOverlayPush {
public:
    static constexpr std::chrono::milliseconds kInterval{80};
    // The image is never wider than this, however large the area and the display.
    static constexpr double kMaxWidth = 2560;

    struct Source {
        const AnnotationEditor& editor;
        // The recorded area in window coordinates, and the display's pixel ratio, at push time.
        std::function<QRectF()> area;
        std::function<double()> pixelRatio;
    };

    LiveOverlayPush(Source source, RecorderService& recorder, Scheduler& scheduler);
    LiveOverlayPush(const LiveOverlayPush&) = delete;
    LiveOverlayPush& operator=(const LiveOverlayPush&) = delete;

    // Something changed (also a mere tool or panel change): push within 80 ms.
    void changed();
    bool pushing() const { return pushing_; }

    // The pixel size of the image for an area at a pixel ratio: the ratio, lowered so the width
    // stays within kMaxWidth; halves round away from zero.
    static QSize imageSize(const QSizeF& area, double pixelRatio);
    // The marks and the draft over `area`, premultiplied RGBA, `size` pixels.
    static std::vector<std::uint8_t> render(const AnnotationList& annotations,
                                            const std::optional<Annotation>& draft,
                                            const QRectF& area, QSize size);

private:
    void schedule();
    Task<void> push();

    Source source_;
    RecorderService& recorder_;
    Scheduler& scheduler_;
    TimerHandle timer_;
    bool timerPending_ = false;
    bool pushing_ = false;
    bool dirty_ = false;
    AliveGuard alive_;
};

}  // namespace pictavo
