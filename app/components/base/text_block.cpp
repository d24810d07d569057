/*
 * Lays out and paints lines of plain text in one style. shownLines() turns the stored lines into
 * the rows that fit a width, by wrapping or by eliding, and both the painting and heightForWidth()
 * go through it, so the height asked for matches the rows drawn. The style is computed from the
 * current palette on each call, so no colour or font is cached here.
 */
#include "app/components/base/text_block.h"

#include <algorithm>
#include <cmath>

#include <QFontMetricsF>
#include <QPainter>

#include "app/theme/text_runs.h"

namespace pictavo {
namespace {

int ceilOf(double v) {
    // The small allowance absorbs floating-point noise: a sum of 60.0000000001 stays 60 instead of
    // becoming 61.
    return static_cast<int>(std::ceil(v - 1e-6));
}

// Greedy breaking between words; a single word wider than the width keeps a line of its own.
QStringList wrapWords(const QString& text, const QFontMetricsF& metrics, double width) {
    QStringList out;
    QString line;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        // The test for an empty line lets an overlong word start a row. If "one two" fits but "one
        // two three" does not, "one two" is stored and "three" opens the next row.
        if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
            out << line;
            line = word;
        } else {
            line = longer;
        }
    }
    // Empty text still yields one empty row, so a blank line keeps its height when wrapping.
    if (!line.isEmpty() || out.isEmpty()) {
        out << line;
    }
    return out;
}

}  // namespace

TextBlock::TextBlock(const PictavoPalette& palette, QStringList lines, StyleFor style,
                     QWidget* parent)
    : TextBlock(palette, std::move(lines), std::move(style), Options(), parent) {}

TextBlock::TextBlock(const PictavoPalette& palette, QStringList lines, StyleFor style,
                     Options options, QWidget* parent)
    : ThemedWidget(palette, parent),
      lines_(std::move(lines)),
      styleFor_(std::move(style)),
      options_(options) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (options_.wrap) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    setAccessibleName(lines_.join(QLatin1Char(' ')));
}

void TextBlock::setLines(const QStringList& lines) {
    if (lines == lines_) {
        return;
    }
    lines_ = lines;
    setAccessibleName(lines_.join(QLatin1Char(' ')));
    // The number or width of the lines may have changed, so the layout has to ask for the size
    // again; a repaint alone would keep the old geometry.
    updateGeometry();
    update();
}

// Measured on fixed sample letters, so rows are equally high whatever they contain, even nothing.
double TextBlock::lineHeight() const {
    return measureTextLine({TextRun{QStringLiteral("Hg"), style()}}).height;
}

int TextBlock::heightOf(int lineCount) const {
    return ceilOf(lineCount * lineHeight());
}

QStringList TextBlock::shownLines(int width) const {
    const QFontMetricsF metrics(style().font());
    QStringList out;
    for (const QString& line : lines_) {
        if (options_.wrap) {
            out << wrapWords(line, metrics, width);
        } else {
            out << metrics.elidedText(line, Qt::ElideRight, width);
        }
    }
    return out;
}

// The unwrapped size: the widest line in full and one row for each stored line, even when wrapping
// is on.
QSize TextBlock::sizeHint() const {
    const QFontMetricsF metrics(style().font());
    double widest = 0;
    for (const QString& line : lines_) {
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    return QSize(ceilOf(widest), heightOf(static_cast<int>(lines_.size())));
}

// A minimum width of 0 lets a layout squeeze the block below its longest line, which is then cut
// or wrapped.
QSize TextBlock::minimumSizeHint() const {
    return QSize(0, heightOf(static_cast<int>(lines_.size())));
}

// Counts rows after wrapping: two stored lines that break into 2 and 3 rows need the height of 5.
int TextBlock::heightForWidth(int width) const {
    return heightOf(static_cast<int>(shownLines(width).size()));
}

void TextBlock::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const TextStyle textStyle = style();
    const double step = lineHeight();
    double y = 0;
    for (const QString& line : shownLines()) {
        const std::vector<TextRun> runs{TextRun{line, textStyle}};
        const double lineWidth = measureTextLine(runs).width;
        // A 120 px line in a 200 px widget starts at x = 40. Without the AlignHCenter flag rows
        // start at the left edge.
        const double x =
            options_.alignment.testFlag(Qt::AlignHCenter) ? (width() - lineWidth) / 2 : 0;
        paintTextLine(painter, QPointF(x, y), runs);
        y += step;
    }
}

}  // namespace pictavo
