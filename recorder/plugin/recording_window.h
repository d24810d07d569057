#pragma once

#include <vector>

#include "recorder/engine/recording_options.h"

namespace pictavo::recorder {

// A rectangle in logical pixels of the recording window.
struct LogicalRect {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;

    friend bool operator==(const LogicalRect&, const LogicalRect&) = default;
};

// Where the window lies on the X screen.
struct WindowPlacement {
    int x = 0;  // top-left corner on the screen, in device pixels
    int y = 0;
    double devicePixelRatio = 1;

    friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

// The rectangle on the X screen, in device pixels, that a rectangle of the window covers. Both
// edges are rounded, so rectangles that touch in logical pixels still touch on the screen.
CaptureArea deviceArea(const LogicalRect& rect, const WindowPlacement& placement);

// The application's window while it records: it shows the live marks over the recorded area
// and lets the pointer through to the programs beneath except where its controls are.
class RecordingWindow {
public:
    virtual ~RecordingWindow() = default;

    virtual WindowPlacement placement() const = 0;
    // True when the window is on screen and covers the whole area (device pixels of the
    // screen), so that a grab of the area already shows what the window draws.
    virtual bool showsOver(const CaptureArea& area) const = 0;
    // enabled and not captureAll: only the rectangles take the pointer, everything else passes
    // it through. enabled and captureAll: the whole window takes it. Not enabled: the window
    // handles the pointer as any window does.
    virtual void setInputRegion(bool enabled, bool captureAll,
                                const std::vector<LogicalRect>& rects) = 0;
};

}  // namespace pictavo::recorder
