/*
 * Turns pointer movement into selection rectangles, without keeping any state between calls. The
 * traits table tells the other functions where a grip sits and which edges it moves, so none of
 * them needs a case for each grip. A drag of a grip goes through resizeFromPress, which corrects
 * the movement near the screen's edges, and then through resize, which limits the edges to the
 * screen before it applies the size floor.
 */
#include "app/capture/selection_geometry.h"

#include <algorithm>

namespace pictavo {

const HandleTraits& handleTraits(ResizeHandlePosition handle) {
    // Indexed by the enum's value, so the rows must keep the order of ResizeHandlePosition.
    static constexpr std::array<HandleTraits, 8> kTraits{{
        {true, true, false, false, 0, 0, Qt::SizeFDiagCursor},   // topLeft
        {false, true, false, false, 0.5, 0, Qt::SizeVerCursor},  // top
        {false, true, true, false, 1, 0, Qt::SizeBDiagCursor},   // topRight
        {false, false, true, false, 1, 0.5, Qt::SizeHorCursor},  // right
        {false, false, true, true, 1, 1, Qt::SizeFDiagCursor},   // bottomRight
        {false, false, false, true, 0.5, 1, Qt::SizeVerCursor},  // bottom
        {true, false, false, true, 0, 1, Qt::SizeBDiagCursor},   // bottomLeft
        {true, false, false, false, 0, 0.5, Qt::SizeHorCursor},  // left
    }};
    return kTraits[static_cast<std::size_t>(handle)];
}

namespace selection {

std::optional<QRectF> spanned(std::optional<QPointF> start, std::optional<QPointF> current) {
    if (!start || !current) {
        return std::nullopt;
    }
    // Each axis is sorted on its own: a drag from (50, 10) to (20, 40) gives left 20, top 10 and a
    // size of 30 by 30.
    return QRectF(QPointF(std::min(start->x(), current->x()), std::min(start->y(), current->y())),
                  QPointF(std::max(start->x(), current->x()), std::max(start->y(), current->y())));
}

bool isBigEnough(const QRectF& rect) {
    return rect.width() >= kMinDrag && rect.height() >= kMinDrag;
}

QPointF handlePoint(const QRectF& selection, ResizeHandlePosition handle) {
    const HandleTraits& t = handleTraits(handle);
    return {selection.left() + t.atX * selection.width(),
            selection.top() + t.atY * selection.height()};
}

QRectF handleHitRect(const QRectF& selection, ResizeHandlePosition handle) {
    const QPointF at = handlePoint(selection, handle);
    const double half = kHandleHitSize / 2;
    return {at.x() - half, at.y() - half, kHandleHitSize, kHandleHitSize};
}

std::optional<ResizeHandlePosition> handleAt(const QRectF& selection, QPointF point) {
    // Later grips lie on top of earlier ones where they overlap.
    for (auto it = kResizeHandles.rbegin(); it != kResizeHandles.rend(); ++it) {
        // Overlap matters for small selections: at 12 px wide, the top left square spans -5.5 to
        // 5.5 and the top one 0.5 to 11.5, so a point on the top edge at x = 3 takes the top grip.
        if (handleHitRect(selection, *it).contains(point)) {
            return *it;
        }
    }
    return std::nullopt;
}

QRectF resize(const QRectF& selection, ResizeHandlePosition handle, QPointF delta, QSizeF screen) {
    const HandleTraits& t = handleTraits(handle);
    double left = selection.left() + (t.movesLeft ? delta.x() : 0);
    double right = selection.right() + (t.movesRight ? delta.x() : 0);
    double top = selection.top() + (t.movesTop ? delta.y() : 0);
    double bottom = selection.bottom() + (t.movesBottom ? delta.y() : 0);
    left = std::clamp(left, 0.0, screen.width());
    right = std::clamp(right, 0.0, screen.width());
    top = std::clamp(top, 0.0, screen.height());
    bottom = std::clamp(bottom, 0.0, screen.height());
    // The size floor is applied after clamping and is not clamped again.
    if (right - left < kMinResize) {
        // The moved edge gives way and the opposite one stays: with edges at 100 and 200, moving
        // the left one by 90 puts it at 190, only 10 px away, so it goes back to 176. A grip that
        // moves neither edge of this axis leaves a narrow selection as it is.
        if (t.movesLeft) {
            left = right - kMinResize;
        } else if (t.movesRight) {
            right = left + kMinResize;
        }
    }
    if (bottom - top < kMinResize) {
        if (t.movesTop) {
            top = bottom - kMinResize;
        } else if (t.movesBottom) {
            bottom = top + kMinResize;
        }
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

QRectF move(const QRectF& selection, QPointF delta, QSizeF screen) {
    // Written without std::clamp: a selection larger than the screen must not be undefined.
    const double dx =
        std::min(std::max(delta.x(), -selection.left()), screen.width() - selection.right());
    // The outer min wins when the two limits conflict, so a selection taller than the screen ends
    // up with its bottom on the screen's bottom.
    const double dy =
        std::min(std::max(delta.y(), -selection.top()), screen.height() - selection.bottom());
    return selection.translated(dx, dy);
}

QPointF onScreen(QPointF pointer, QSizeF screen) {
    const auto along = [](double at, double extent) {
        // For an extent of 1920, a pointer at 1919 gives 1920, 1918 stays as it is and -3 gives 0.
        return at >= extent - 1 ? extent : std::max(at, 0.0);
    };
    return {along(pointer.x(), screen.width()), along(pointer.y(), screen.height())};
}

QRectF resizeFromPress(const QRectF& atPress, ResizeHandlePosition handle, QPointF from, QPointF to,
                       QSizeF screen) {
    const HandleTraits& t = handleTraits(handle);
    const QPointF at = onScreen(to, screen);
    QPointF delta = at - from;
    // The press is rarely exactly on the edge, so the plain difference can fall short. With a
    // screen 1920 wide, the edge at 1000 and the press at 1003, a pointer at 1919 counts as 1920
    // and gives 917, which would end at 1917; the max raises it to 920. A larger difference is
    // kept, as resize clamps it.
    if (t.movesRight && at.x() >= screen.width()) {
        delta.setX(std::max(delta.x(), screen.width() - atPress.right()));
    } else if (t.movesLeft && at.x() <= 0) {
        delta.setX(std::min(delta.x(), -atPress.left()));
    }
    if (t.movesBottom && at.y() >= screen.height()) {
        delta.setY(std::max(delta.y(), screen.height() - atPress.bottom()));
    } else if (t.movesTop && at.y() <= 0) {
        delta.setY(std::min(delta.y(), -atPress.top()));
    }
    return resize(atPress, handle, delta, screen);
}

}  // namespace selection
}  // namespace pictavo
