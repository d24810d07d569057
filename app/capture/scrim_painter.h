#pragma once

#include <QPixmap>
#include <QRectF>
#include <QRegion>
#include <optional>

class QPainter;

namespace pictavo {

// Dims the frozen screen outside the selection and frames the selection with a blurred glow and
// a two-tone dashed line. The glow is blurred once and stretched along the edges afterwards, so
// a frame costs the same whatever the selection's size.
class ScrimPainter {
public:
    static constexpr unsigned kDim = 0x8C04141A;  // 0xFF04141A at alpha 0.55
    // How far the glow reaches beyond the selection's edge (a repaint must include it).
    static constexpr int kGlowReach = 24;

    void paint(QPainter& painter, const QRectF& screen, const std::optional<QRectF>& selection);

    // The dimming alone: everything but the selection (all of `screen` without one).
    static void paintDim(QPainter& painter, const QRectF& screen,
                         const std::optional<QRectF>& selection);
    static void paintDashes(QPainter& painter, const QRectF& selection);
    // The grips: 9 px discs in the brand teal with a white rim.
    static void paintHandles(QPainter& painter, const QRectF& selection);
    // Where the frame around `before` and the one around `after` can differ, dimming, glow,
    // dashes and grips included: a band along every side that moved or changed its length.
    static QRegion changedArea(const QRectF& before, const QRectF& after);
    // Where the frame around `selection` lies (to show or hide its grips).
    static QRegion frameArea(const QRectF& selection);

private:
    void paintGlow(QPainter& painter, const QRectF& selection);
    const QPixmap& glowTile();

    QPixmap glowTile_;
};

}  // namespace pictavo
