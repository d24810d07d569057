/*
 * Draws single glyphs of the icon font, and a filled dot, centred in a box that the caller gives,
 * leaving the painter's state as it was.
 */
#include "app/theme/icons.h"

#include <cmath>

#include <QPainter>

namespace pictavo {

QFont iconFont(double size) {
    QFont f(QString::fromLatin1(kIconFamily));
    // Qt takes no pixel size of 0 or less, so a size of 0.3, which rounds to 0, becomes 1.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

void paintIcon(QPainter& painter, const QRectF& box, char16_t icon, double size,
               const QColor& color) {
    painter.save();
    painter.setFont(iconFont(size));
    painter.setPen(color);
    // The glyphs fill an em square; centring the em square (not the ink) keeps optical centres.
    const QRectF em(box.center().x() - size / 2, box.center().y() - size / 2, size, size);
    painter.drawText(em, Qt::AlignCenter, QString(QChar(icon)));
    painter.restore();
}

void paintRecordDot(QPainter& painter, const QRectF& box, const QColor& color) {
    // Taken from the width alone: a box 24 wide gives radius 8, a disc 16 across.
    const double radius = box.width() / 3;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawEllipse(box.center(), radius, radius);
    painter.restore();
}

}  // namespace pictavo
