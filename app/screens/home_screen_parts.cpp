/*
 * Measures and paints the three text pieces of the home card: the status line with its glowing
 * dot, the two-coloured headline and the shortcut chip. Each piece builds its text runs from the
 * current palette whenever it needs them, and measures and paints the same runs, so the size it
 * reports fits what it draws. Sizes are rounded up to whole pixels, while painting works with
 * fractions inside the widget. The chip alone has changeable content; its setters go through
 * changed().
 */
#include "app/screens/home_screen_parts.h"

#include <cmath>

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "app/theme/icons.h"

namespace pictavo::home {
namespace {

// Scales the alpha the colour already has instead of replacing it: 0.5 applied to a colour of
// alpha 0.5 gives 0.25.
QColor withOpacity(QColor c, double opacity) {
    c.setAlphaF(static_cast<float>(opacity * c.alphaF()));
    return c;
}

// The small subtraction absorbs floating-point noise: 24.0000001 stays 24, while 24.01 still
// becomes 25.
int ceilOf(double v) {
    return static_cast<int>(std::ceil(v - 1e-6));
}

}  // namespace

// --- StatusLine ---------------------------------------------------------------------------------

StatusLine::StatusLine(const PictavoPalette& palette, QString text, QWidget* parent)
    : ThemedWidget(palette, parent), text_(std::move(text)) {
    setAttribute(Qt::WA_TranslucentBackground);
    // The widget is larger than its visible line and can overlap its neighbours, so mouse events
    // pass through to whatever lies below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The text is only painted, so assistive tools learn it from the accessible name.
    setAccessibleName(text_);
}

QSize StatusLine::lineSize() const {
    const TextLineMetrics line = measureTextLine({TextRun{text_, eyebrow(pictavoPalette())}});
    // Dot, gap and text side by side: a text of 150.2 × 15.4 gives 6 + 8 + 150.2 = 164.2, so 165 ×
    // 16. The glow is not included.
    return QSize(ceilOf(kDotSize + kGap + line.width), ceilOf(std::max(kDotSize, line.height)));
}

// The margin comes from the first shadow that glow() returns, so that list must not be empty. The
// colour and glow constants are the same as in paintEvent(), which keeps the reserved room in step
// with the painted glow.
QMargins StatusLine::glowMargins() const {
    const int m =
        ceilOf(shadowExtent(glow(pictavoPalette().accent(), kGlowAlpha, kGlowBlur).front()));
    return QMargins(m, m, m, m);
}

void StatusLine::setLineGeometry(const QRect& line) {
    // Grows the rectangle so that the line itself lands where the caller asked. With margins of
    // 10, a line at (100, 50) sized 165 × 16 makes a widget at (90, 40) sized 185 × 36.
    setGeometry(line.marginsAdded(glowMargins()));
}

void StatusLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QMargins m = glowMargins();
    // Undoes the enlargement made by setLineGeometry(): in widget coordinates the line starts at
    // the margins.
    const QRectF line(QPointF(m.left(), m.top()), QSizeF(lineSize()));
    const std::vector<TextRun> runs{TextRun{text_, eyebrow(pictavoPalette())}};
    const TextLineMetrics text = measureTextLine(runs);
    const QRectF dot(line.left(), line.center().y() - kDotSize / 2, kDotSize, kDotSize);
    QPainterPath circle;
    circle.addEllipse(dot);
    // The glow goes first, so that the solid dot covers its middle.
    for (const BoxShadow& shadow : glow(pictavoPalette().accent(), kGlowAlpha, kGlowBlur)) {
        paintBoxShadow(painter, circle, shadow);
    }
    painter.fillPath(circle, pictavoPalette().accent());
    paintTextLine(painter, QPointF(dot.right() + kGap, line.center().y() - text.height / 2), runs);
}

// --- Headline -----------------------------------------------------------------------------------

Headline::Headline(const PictavoPalette& palette, QWidget* parent) : ThemedWidget(palette, parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QStringLiteral("Ready to capture."));
}

std::vector<TextRun> Headline::runs(const PictavoPalette& palette) {
    const TextStyle base{.family = kDisplayFamily,
                         .size = 26,
                         .weight = 700,
                         .letterSpacing = -0.3,
                         .color = palette.headlineInk(),
                         .height = 1.15};
    // The brand gradient from alignment (-0.87, -0.5) to (0.87, 0.5) of the box (0, 0, 110, 30).
    QLinearGradient gradient(110 * (1 - 0.87) / 2, 30 * 0.25, 110 * (1 + 0.87) / 2, 30 * 0.75);
    // An alignment a maps to size × (1 + a) / 2, so the gradient runs from (7.15, 7.5) to (102.85,
    // 22.5). Beyond these points QGradient's default spread continues the end colours.
    gradient.setColorAt(0, PictavoPalette::brandPrimary());
    gradient.setColorAt(1, PictavoPalette::brandSecondary());
    return {TextRun{QStringLiteral("Ready to "), base},
            TextRun{QStringLiteral("capture."), base, QBrush(gradient)}};
}

QSize Headline::sizeHint() const {
    const TextLineMetrics line = measureTextLine(runs(pictavoPalette()));
    return QSize(ceilOf(line.width), ceilOf(line.height));
}

void Headline::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const std::vector<TextRun> line = runs(pictavoPalette());
    const TextLineMetrics metrics = measureTextLine(line);
    // Splits the room left by rounding up evenly: a text 249.4 wide in a widget of 250 starts at x
    // = 0.3.
    paintTextLine(painter, QPointF((width() - metrics.width) / 2, (height() - metrics.height) / 2),
                  line);
}

// --- ShortcutChip -------------------------------------------------------------------------------

ShortcutChip::ShortcutChip(const PictavoPalette& palette, QString shortcutLabel, bool registered,
                           QWidget* parent)
    : ThemedWidget(palette, parent), label_(std::move(shortcutLabel)), registered_(registered) {
    setAttribute(Qt::WA_TranslucentBackground);
    changed();
}

void ShortcutChip::setShortcutLabel(const QString& label) {
    if (label == label_) {
        return;
    }
    label_ = label;
    changed();
}

void ShortcutChip::setRegistered(bool registered) {
    if (registered == registered_) {
        return;
    }
    registered_ = registered;
    changed();
}

// Shared by the constructor and both setters. The caption and the warning icon depend on
// registered_, so a change of either value can alter the spoken name, the size hint and the
// picture together.
void ShortcutChip::changed() {
    setAccessibleName(caption() + label_);
    updateGeometry();
    update();
}

QColor ShortcutChip::warningColor(const PictavoPalette& palette) {
    return palette.byVariant(kLightWarning, kDarkWarning);
}

QColor ShortcutChip::fillColor() const {
    return registered_ ? pictavoPalette().subtleFill()
                       : withOpacity(warningColor(pictavoPalette()), 0.08);
}

QColor ShortcutChip::borderColor() const {
    return registered_ ? pictavoPalette().outline()
                       : withOpacity(warningColor(pictavoPalette()), 0.5);
}

QColor ShortcutChip::labelColor() const {
    return registered_ ? pictavoPalette().accent() : warningColor(pictavoPalette());
}

QString ShortcutChip::caption() const {
    // The two trailing spaces are the gap between caption and label, as the runs are set directly
    // one after the other.
    return registered_ ? QStringLiteral("Shortcut  ") : QStringLiteral("In use by another app  ");
}

std::vector<TextRun> ShortcutChip::runs() const {
    const TextStyle base{.family = kBaseFamily, .size = 12, .color = pictavoPalette().textMuted()};
    // Copied from `base`, so the label keeps its size and differs only in the fields set below.
    TextStyle label = base;
    label.family = kDisplayFamily;
    label.weight = 600;
    label.letterSpacing = 0.3;
    label.color = labelColor();
    return {TextRun{caption(), base}, TextRun{label_, label, Qt::NoBrush, !registered_}};
}

QSize ShortcutChip::sizeHint() const {
    const TextLineMetrics line = measureTextLine(runs());
    double width = line.width;
    double height = line.height;
    // The warning icon and its gap add 14 + 6 = 20. For a text of 160 × 15 the chip is 160 + 28 =
    // 188 wide when registered and 208 when not, and 15 + 14 = 29 high in both looks.
    if (!registered_) {
        width += kIconSize + kIconGap;
        height = std::max(height, kIconSize);
    }
    return QSize(ceilOf(width) + 2 * kPaddingH, ceilOf(height) + 2 * kPaddingV);
}

void ShortcutChip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    const double radius = box.height() / 2;
    QPainterPath shape;
    shape.addRoundedRect(box, radius, radius);
    painter.fillPath(shape, fillColor());
    painter.setPen(QPen(borderColor(), 1));
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so the 1-pixel border is inset by half a pixel to lie fully
    // inside the widget. The radius shrinks by the same half, which keeps it parallel to the
    // fill's edge.
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);

    const std::vector<TextRun> line = runs();
    const TextLineMetrics metrics = measureTextLine(line);
    // Must count the icon just as sizeHint() does. In a chip 208 wide the content is 180 wide and
    // starts at 104 - 90 = 14, which is kPaddingH; the text follows at 34.
    const double contentWidth = metrics.width + (registered_ ? 0 : kIconSize + kIconGap);
    double x = box.center().x() - contentWidth / 2;
    const double cy = box.center().y();
    if (!registered_) {
        paintIcon(painter, QRectF(x, cy - kIconSize / 2, kIconSize, kIconSize), icons::warning,
                  kIconSize, warningColor(pictavoPalette()));
        x += kIconSize + kIconGap;
    }
    paintTextLine(painter, QPointF(x, cy - metrics.height / 2), line);
}

}  // namespace pictavo::home
