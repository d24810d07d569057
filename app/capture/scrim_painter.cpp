#include "app/capture/scrim_painter.h"

#include <QtWidgets/qdrawutil.h>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>

#include "app/capture/selection_geometry.h"
#include "app/theme/image_effects.h"

namespace pictavo {

namespace {

constexpr QRgb kGlowColor = 0x991F97B0;  // 0xFF1F97B0 at alpha 0.6
constexpr double kGlowWidth = 5;
constexpr double kGlowSigma = 6;
// The glow tile frames a square whose corners lie this far from its straight middle parts, more
// than the blur's reach, so stretching the middle is exact.
constexpr int kTileInner = 24;
constexpr int kTileMargin = ScrimPainter::kGlowReach;
constexpr int kTileSize = 2 * (kTileMargin + kTileInner) + 2;

void strokeGlow(QPainter& painter, const QRectF& rect) {
    painter.setPen(QPen(QColor::fromRgba(kGlowColor), kGlowWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect);
}

QImage blurredGlow(QSize size, const QRectF& rect) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        strokeGlow(p, rect);
    }
    blurImage(image, kGlowSigma);
    return image;
}

// Dashes along one side from `from` to `to`: 4 px drawn, 4 px skipped, the last one cut. Only
// those near `shown` are added: a dash changes no pixel beyond its own few, and stroking a 4K
// selection's thousand dashes for a band along one edge would cost more than the band.
void dashSide(QPainterPath& path, QPointF from, QPointF to, const QRectF& shown) {
    const QPointF d = to - from;
    const double length = std::hypot(d.x(), d.y());
    if (length <= 0) {
        return;
    }
    const QPointF unit = d / length;
    for (double at = 0; at < length; at += 8) {
        const QPointF start = from + unit * at;
        const QPointF end = from + unit * std::min(at + 4, length);
        if (shown.intersects(QRectF(start, end).normalized().adjusted(-2, -2, 2, 2))) {
            path.moveTo(start);
            path.lineTo(end);
        }
    }
}

// What the painter can still change, in its own coordinates (everything without a clip).
QRectF clipBounds(const QPainter& painter) {
    constexpr double kEverywhere = 1e7;
    return painter.hasClipping()
               ? painter.clipBoundingRect()
               : QRectF(-kEverywhere, -kEverywhere, 2 * kEverywhere, 2 * kEverywhere);
}

// The sides in the order and direction their dashes are drawn: each side's dashes count from its
// first corner, so a side that keeps its place still changes when that corner moves along it.
struct Side {
    QPointF from;
    QPointF to;
};

std::array<Side, 4> sides(const QRectF& s) {
    return {{{s.topLeft(), s.topRight()},
             {s.topRight(), s.bottomRight()},
             {s.bottomRight(), s.bottomLeft()},
             {s.bottomLeft(), s.topLeft()}}};
}

// The glow reaches this far on both sides of an edge; the dashes and grips stay within it.
QRect band(const Side& was, const Side& is) {
    constexpr double reach = ScrimPainter::kGlowReach + 2;
    return QRectF(was.from, was.to)
        .normalized()
        .united(QRectF(is.from, is.to).normalized())
        .adjusted(-reach, -reach, reach, reach)
        .toAlignedRect();
}

}  // namespace

QRegion ScrimPainter::changedArea(const QRectF& before, const QRectF& after) {
    const std::array<Side, 4> was = sides(before);
    const std::array<Side, 4> is = sides(after);
    QRegion changed;
    for (std::size_t i = 0; i < was.size(); ++i) {
        if (was[i].from != is[i].from) {
            changed += band(was[i], is[i]);
        } else if (was[i].to != is[i].to) {
            // The same line with the same dashes, only longer or shorter: what changes is at the
            // far corner (within the next side's band) and the grip in the middle.
            const QPointF wasMiddle = (was[i].from + was[i].to) / 2;
            const QPointF isMiddle = (is[i].from + is[i].to) / 2;
            changed += band({was[i].to, was[i].to}, {is[i].to, is[i].to});
            changed += band({wasMiddle, wasMiddle}, {wasMiddle, wasMiddle});
            changed += band({isMiddle, isMiddle}, {isMiddle, isMiddle});
        }
    }
    return changed;
}

QRegion ScrimPainter::frameArea(const QRectF& selection) {
    QRegion frame;
    for (const Side& side : sides(selection)) {
        frame += band(side, side);
    }
    return frame;
}

void ScrimPainter::paint(QPainter& painter, const QRectF& screen,
                         const std::optional<QRectF>& selection) {
    paintDim(painter, screen, selection);
    if (selection) {
        paintGlow(painter, *selection);
        paintDashes(painter, *selection);
    }
}

void ScrimPainter::paintDim(QPainter& painter, const QRectF& screen,
                            const std::optional<QRectF>& selection) {
    const QColor dim = QColor::fromRgba(kDim);
    if (!selection) {
        painter.fillRect(screen, dim);
        return;
    }
    const QRectF& s = *selection;
    // The screen less the selection, as four bands that never overlap.
    painter.fillRect(QRectF(screen.left(), screen.top(), screen.width(), s.top() - screen.top()),
                     dim);
    painter.fillRect(
        QRectF(screen.left(), s.bottom(), screen.width(), screen.bottom() - s.bottom()), dim);
    painter.fillRect(QRectF(screen.left(), s.top(), s.left() - screen.left(), s.height()), dim);
    painter.fillRect(QRectF(s.right(), s.top(), screen.right() - s.right(), s.height()), dim);
}

void ScrimPainter::paintGlow(QPainter& painter, const QRectF& selection) {
    const QRectF reach = selection.adjusted(-kTileMargin, -kTileMargin, kTileMargin, kTileMargin);
    if (selection.width() < 2 * kTileInner + 2 || selection.height() < 2 * kTileInner + 2) {
        // Too small to stretch: blur this one directly, it is only a few thousand pixels.
        const QRect box = reach.toAlignedRect();
        const QImage glow = blurredGlow(box.size(), selection.translated(-box.topLeft()));
        painter.drawImage(box.topLeft(), glow);
        return;
    }
    const int edge = kTileMargin + kTileInner;
    const QRect target = reach.toAlignedRect();
    // The tile's middle is empty: leave it out rather than stretch nothing over the selection.
    // Drawn a rectangle at a time, as a clip of one rectangle keeps the stretching a plain
    // scaled copy.
    const QRegion frame = QRegion(target) - QRegion(target.adjusted(edge, edge, -edge, -edge));
    for (const QRect& part : frame.intersected(clipBounds(painter).toAlignedRect())) {
        painter.save();
        painter.setClipRect(part, Qt::IntersectClip);
        qDrawBorderPixmap(&painter, target, QMargins(edge, edge, edge, edge), glowTile());
        painter.restore();
    }
}

const QPixmap& ScrimPainter::glowTile() {
    if (glowTile_.isNull()) {
        const QRectF square(kTileMargin, kTileMargin, kTileSize - 2 * kTileMargin,
                            kTileSize - 2 * kTileMargin);
        glowTile_ = QPixmap::fromImage(blurredGlow(QSize(kTileSize, kTileSize), square));
    }
    return glowTile_;
}

void ScrimPainter::paintDashes(QPainter& painter, const QRectF& s) {
    const QRectF shown = clipBounds(painter);
    QPainterPath dashes;
    for (const Side& side : sides(s)) {
        dashSide(dashes, side.from, side.to, shown);
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QColor(255, 255, 255, 217), 1.5, Qt::SolidLine, Qt::FlatCap));
    painter.drawPath(dashes);
    painter.setPen(QPen(QColor::fromRgb(0xFF3FBCC9), 1.5, Qt::SolidLine, Qt::FlatCap));
    painter.drawPath(dashes);
    painter.restore();
}

void ScrimPainter::paintHandles(QPainter& painter, const QRectF& selection) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 1.5));
    painter.setBrush(QColor::fromRgb(0xFF3FBCC9));
    for (const ResizeHandlePosition handle : kResizeHandles) {
        painter.drawEllipse(selection::handlePoint(selection, handle), 4.5, 4.5);
    }
    painter.restore();
}

}  // namespace pictavo
