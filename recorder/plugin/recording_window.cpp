/*
 * Converts a window rectangle to screen pixels by rounding its edges and subtracting them.
 */
#include "recorder/plugin/recording_window.h"

#include <cmath>

namespace pictavo::recorder {

CaptureArea deviceArea(const LogicalRect& rect, const WindowPlacement& placement) {
    const double ratio = placement.devicePixelRatio;
    const auto edge = [ratio](double logical) {
        return static_cast<int>(std::lround(logical * ratio));
    };
    const int left = edge(rect.left);
    const int top = edge(rect.top);
    // At ratio 1.5, left 1 and width 1 give edges 2 and 3; a neighbour at 2 starts at 3.
    const int right = edge(rect.left + rect.width);
    const int bottom = edge(rect.top + rect.height);
    return CaptureArea{placement.x + left, placement.y + top, right - left, bottom - top};
}

}  // namespace pictavo::recorder
