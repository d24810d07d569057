/*
 * Lays out and paints one line of differently styled runs on a shared baseline. paintTextLine
 * first asks measureTextLine for the baseline, then moves x on by each run's advance, taken from
 * the same font metrics as the measured width. An empty list measures zero and draws nothing.
 */
#include "app/theme/text_runs.h"

#include <algorithm>

#include <QFontMetricsF>
#include <QPainter>

namespace pictavo {
namespace {

struct RunBox {
    double advance;
    double ascent;
    double descent;
};

RunBox boxOf(const TextRun& run) {
    const QFontMetricsF metrics(run.style.font());
    double ascent = metrics.ascent();
    double descent = metrics.descent();
    if (run.style.height > 0 && ascent + descent > 0) {
        // One factor for both keeps their ratio: size 20, height 1.5 and font metrics 18 + 6 give
        // 30 / 24 = 1.25, so 22.5 + 7.5.
        const double scale = run.style.size * run.style.height / (ascent + descent);
        ascent *= scale;
        descent *= scale;
    }
    return RunBox{metrics.horizontalAdvance(run.text), ascent, descent};
}

}  // namespace

TextLineMetrics measureTextLine(const std::vector<TextRun>& runs) {
    double width = 0;
    double ascent = 0;
    double descent = 0;
    for (const TextRun& run : runs) {
        const RunBox box = boxOf(run);
        width += box.advance;
        ascent = std::max(ascent, box.ascent);
        descent = std::max(descent, box.descent);
    }
    return TextLineMetrics{width, ascent + descent, ascent};
}

void paintTextLine(QPainter& painter, const QPointF& topLeft, const std::vector<TextRun>& runs) {
    const TextLineMetrics line = measureTextLine(runs);
    painter.save();
    // Moving the origin, not each run, lets a gradient brush span the whole line.
    painter.translate(topLeft);
    double x = 0;
    for (const TextRun& run : runs) {
        QFont font = run.style.font();
        font.setStrikeOut(run.strikeThrough);
        painter.setFont(font);
        if (run.brush.style() != Qt::NoBrush) {
            painter.setPen(QPen(run.brush, 1));
        } else {
            painter.setPen(run.style.color);
        }
        painter.drawText(QPointF(x, line.baseline), run.text);
        x += QFontMetricsF(run.style.font()).horizontalAdvance(run.text);
    }
    painter.restore();
}

}  // namespace pictavo
