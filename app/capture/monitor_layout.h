#pragma once

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QRegion>
#include <vector>

namespace pictavo {

// The monitors of the desktop the capture overlay covers, in the overlay's coordinates. The
// overlay is their bounding box, so with monitors of different sizes parts of it show on none.
// With no monitors known the whole overlay counts as one.
class MonitorLayout {
public:
    MonitorLayout() = default;
    explicit MonitorLayout(std::vector<QRectF> monitors);

    // The desktop as the toolkit sees it, in the coordinates of an overlay covering all of it.
    static MonitorLayout ofDesktop();
    // The pointer, in the same coordinates.
    static QPointF pointerOnDesktop();

    const std::vector<QRectF>& monitors() const { return monitors_; }

    // The monitor under `point`, else the nearest one; `whole` when none are known.
    QRectF monitorAt(QPointF point, const QRectF& whole) const;
    // The monitor showing most of `area` (the first of equals); `whole` when none are known.
    QRectF monitorFor(const QRectF& area, const QRectF& whole) const;
    // `point` moved onto the nearest monitor, so a selection's corner is always on one.
    QPointF clamp(QPointF point) const;
    // The parts of `bounds` that no monitor shows.
    QRegion uncovered(const QRect& bounds) const;

private:
    std::vector<QRectF> monitors_;
};

}  // namespace pictavo
