/*
 * Finds which monitor a point or an area belongs to, on rectangles shifted so that the desktop's
 * top left corner is the origin. Monitors and pointer are shifted by the same desktopOrigin(),
 * which keeps them comparable. Lookups by point compare the distance to each monitor, and lookups
 * by area compare the surface shared with it.
 */
#include "app/capture/monitor_layout.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <limits>

namespace pictavo {
namespace {

// The point of `rect` nearest to `point`, its right and bottom edges included (a drag to the
// screen's corner ends at its width and height).
QPointF nearestIn(const QRectF& rect, QPointF point) {
    // std::clamp needs left <= right and top <= bottom, which holds because the constructor drops
    // empty monitors.
    return {std::clamp(point.x(), rect.left(), rect.right()),
            std::clamp(point.y(), rect.top(), rect.bottom())};
}

double squaredDistance(QPointF a, QPointF b) {
    const QPointF d = a - b;
    return QPointF::dotProduct(d, d);
}

// The origin is negative when a monitor lies left of or above the primary one: with a monitor
// starting at x = -1920, subtracting it puts that monitor at 0 and the primary at 1920.
QPoint desktopOrigin() {
    const QScreen* primary = QGuiApplication::primaryScreen();
    return primary ? primary->virtualGeometry().topLeft() : QPoint();
}

double areaOf(const QRectF& rect) {
    return rect.isEmpty() ? 0 : rect.width() * rect.height();
}

}  // namespace

MonitorLayout::MonitorLayout(std::vector<QRectF> monitors) : monitors_(std::move(monitors)) {
    std::erase_if(monitors_, [](const QRectF& monitor) { return monitor.isEmpty(); });
}

MonitorLayout MonitorLayout::ofDesktop() {
    const QPoint origin = desktopOrigin();
    std::vector<QRectF> monitors;
    for (const QScreen* screen : QGuiApplication::screens()) {
        monitors.emplace_back(screen->geometry().translated(-origin));
    }
    return MonitorLayout(std::move(monitors));
}

QPointF MonitorLayout::pointerOnDesktop() {
    return QCursor::pos() - desktopOrigin();
}

QRectF MonitorLayout::monitorAt(QPointF point, const QRectF& whole) const {
    const QRectF* nearest = nullptr;
    double best = std::numeric_limits<double>::infinity();
    for (const QRectF& monitor : monitors_) {
        const double distance = squaredDistance(nearestIn(monitor, point), point);
        // Strictly less, so the earlier monitor wins a tie: x = 1920 is at distance 0 from both
        // 0..1920 and 1920..3840.
        if (distance < best) {
            best = distance;
            nearest = &monitor;
        }
    }
    return nearest ? *nearest : whole;
}

QRectF MonitorLayout::monitorFor(const QRectF& area, const QRectF& whole) const {
    const QRectF* most = nullptr;
    double best = 0;
    for (const QRectF& monitor : monitors_) {
        const double shown = areaOf(monitor.intersected(area));
        if (shown > best) {
            best = shown;
            most = &monitor;
        }
    }
    // An area on no monitor at all (or with no size) goes by its corner.
    return most ? *most : monitorAt(area.topLeft(), whole);
}

QPointF MonitorLayout::clamp(QPointF point) const {
    if (monitors_.empty()) {
        return point;
    }
    return nearestIn(monitorAt(point, {}), point);
}

QRegion MonitorLayout::uncovered(const QRect& bounds) const {
    if (monitors_.empty()) {
        return {};
    }
    QRegion covered;
    for (const QRectF& monitor : monitors_) {
        // Rounds outwards, so a pixel that a monitor covers only in part does not count as
        // uncovered.
        covered += monitor.toAlignedRect();
    }
    return QRegion(bounds) - covered;
}

}  // namespace pictavo
