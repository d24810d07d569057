#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <Qt>
#include <array>
#include <optional>

namespace pictavo {

// The eight grips of a selection, in the order they are laid out and drawn.
enum class ResizeHandlePosition {
    topLeft,
    top,
    topRight,
    right,
    bottomRight,
    bottom,
    bottomLeft,
    left
};

inline constexpr std::array<ResizeHandlePosition, 8> kResizeHandles{
    ResizeHandlePosition::topLeft,     ResizeHandlePosition::top,
    ResizeHandlePosition::topRight,    ResizeHandlePosition::right,
    ResizeHandlePosition::bottomRight, ResizeHandlePosition::bottom,
    ResizeHandlePosition::bottomLeft,  ResizeHandlePosition::left};

// Which edges a grip moves, where it sits (as fractions of the selection) and its cursor.
struct HandleTraits {
    bool movesLeft;
    bool movesTop;
    bool movesRight;
    bool movesBottom;
    double atX;
    double atY;
    Qt::CursorShape cursor;
};

const HandleTraits& handleTraits(ResizeHandlePosition handle);

namespace selection {

// A new selection must be at least this big; resizing keeps it at least kMinResize.
inline constexpr double kMinDrag = 12;
inline constexpr double kMinResize = 24;
// Grips take the pointer in an 11 × 11 square centred on their point.
inline constexpr double kHandleHitSize = 11;

// The rectangle spanned by a drag, whichever way it went; none until both points exist.
std::optional<QRectF> spanned(std::optional<QPointF> start, std::optional<QPointF> current);
bool isBigEnough(const QRectF& rect);

QPointF handlePoint(const QRectF& selection, ResizeHandlePosition handle);
QRectF handleHitRect(const QRectF& selection, ResizeHandlePosition handle);
// The grip under `point`, if any.
std::optional<ResizeHandlePosition> handleAt(const QRectF& selection, QPointF point);

// Moves the grip's edges by `delta`, kept on screen and never flipping: an edge pushed past the
// opposite one stops kMinResize before it.
QRectF resize(const QRectF& selection, ResizeHandlePosition handle, QPointF delta, QSizeF screen);
// Shifts the selection by `delta`, as far as the screen allows on each axis.
QRectF move(const QRectF& selection, QPointF delta, QSizeF screen);

// Where a pointer puts a corner or an edge of a selection: inside the screen, and on its far edge
// when the pointer is on the last column or row of pixels. A pointer can go no further than that
// pixel, and whoever pushes it there means to reach the screen's edge.
QPointF onScreen(QPointF pointer, QSizeF screen);
// `atPress` as a drag of `handle` leaves it once the pointer has come from `from` (where the
// button went down) to `to`: resized by the whole way, so the edges stay with the pointer even
// after they were held at the screen's edge or the size floor. An edge whose pointer has reached
// the screen's edge goes all the way to it, wherever on the grip the button went down.
QRectF resizeFromPress(const QRectF& atPress, ResizeHandlePosition handle, QPointF from, QPointF to,
                       QSizeF screen);

}  // namespace selection
}  // namespace pictavo
