#pragma once

#include <vector>

#include <QBrush>
#include <QPointF>
#include <QString>

#include "app/theme/text_styles.h"

class QPainter;

namespace pictavo {

// One styled piece of a single line of text (the toolkit's TextSpan children).
struct TextRun {
    QString text;
    TextStyle style;
    // Paints the glyphs instead of `style.color` when set (a gradient, say); its coordinates are
    // relative to the line's origin, the top-left of its first run.
    QBrush brush = Qt::NoBrush;
    // A line through the text in the run's colour.
    bool strikeThrough = false;
};

struct TextLineMetrics {
    double width = 0;
    double height = 0;
    // From the top of the line box to the baseline.
    double baseline = 0;
};

// The line box of runs laid one after the other: widths add up; each run's ascent and descent
// (scaled to size × height when the style sets a height) make the box as tall as it must be.
TextLineMetrics measureTextLine(const std::vector<TextRun>& runs);

// Paints the runs with the line box's top-left at `topLeft`.
void paintTextLine(QPainter& painter, const QPointF& topLeft, const std::vector<TextRun>& runs);

}  // namespace pictavo
