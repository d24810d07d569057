#include "app/capture/scrim_painter.h"

#include <QtWidgets/qdrawutil.h>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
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

// Dashes along one side from `from` to `to`: 4 px drawn, 4 px skipped, the last one cut.
void dashSide(QPainterPath& path, QPointF from, QPointF to) {
    const QPointF d = to - from;
    const double length = std::hypot(d.x(), d.y());
    if (length <= 0) {
        return;
    }
    const QPointF unit = d / length;
    for (double at = 0; at < length; at += 8) {
        path.moveTo(from + unit * at);
        path.lineTo(from + unit * std::min(at + 4, length));
    }
}

}  // namespace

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
    painter.save();
    painter.setClipRegion(QRegion(target) - QRegion(target.adjusted(edge, edge, -edge, -edge)),
                          Qt::IntersectClip);
    qDrawBorderPixmap(&painter, target, QMargins(edge, edge, edge, edge), glowTile());
    painter.restore();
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
    QPainterPath dashes;
    dashSide(dashes, s.topLeft(), s.topRight());
    dashSide(dashes, s.topRight(), s.bottomRight());
    dashSide(dashes, s.bottomRight(), s.bottomLeft());
    dashSide(dashes, s.bottomLeft(), s.topLeft());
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
