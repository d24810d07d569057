#pragma once

#include <QRectF>
#include <optional>
#include <vector>

#include "app/services/recorder_service.h"

namespace pictavo {

// Keeps the recorder told which parts of the recording window take the pointer: the rectangles
// of the controls (in window coordinates), or the whole window while a drawing tool is chosen.
// The screen asks after every redraw; a message goes out only when the answer changed, and the
// first answer always goes out.
class ClickThroughSync {
public:
    explicit ClickThroughSync(RecorderService& recorder) : recorder_(recorder) {}

    // True when it sent a message.
    bool sync(bool captureAll, std::vector<QRectF> rects);

private:
    RecorderService& recorder_;
    std::optional<bool> lastCaptureAll_;
    std::vector<QRectF> lastRects_;
};

}  // namespace pictavo
