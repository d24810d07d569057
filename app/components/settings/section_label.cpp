/*
 * Paints an icon and one line of text side by side and reports a size that fits both. The size
 * hint and the painting use the same insets and the same eyebrow style, so a change to one has to
 * be made in the other too.
 */
#include "app/components/settings/section_label.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "app/theme/icons.h"
#include "app/theme/text_runs.h"
#include "app/theme/text_styles.h"

namespace pictavo {
namespace {

constexpr double kInset = 4;
constexpr double kIconSize = 14;
constexpr double kGap = 8;

}  // namespace

SectionLabel::SectionLabel(const PictavoPalette& palette, QString text, char16_t icon,
                           QWidget* parent)
    : ThemedWidget(palette, parent), text_(std::move(text)), icon_(icon) {
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(text_);
}

QSize SectionLabel::sizeHint() const {
    const TextLineMetrics line = measureTextLine({TextRun{text_, eyebrow(pictavoPalette())}});
    // Rounded up so that a fractional text width still fits: a 60.2 px line gives 4 + 14 + 8 +
    // 60.2 = 86.2, so 87 px.
    return QSize(static_cast<int>(std::ceil(kInset + kIconSize + kGap + line.width)),
                 static_cast<int>(std::ceil(std::max(kIconSize, line.height))));
}

void SectionLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Icon and text are each centred on this line, so they stay aligned at any height.
    const double middle = height() / 2.0;
    paintIcon(painter, QRectF(kInset, middle - kIconSize / 2, kIconSize, kIconSize), icon_,
              kIconSize, pictavoPalette().accent());
    const std::vector<TextRun> runs{TextRun{text_, eyebrow(pictavoPalette())}};
    const TextLineMetrics line = measureTextLine(runs);
    paintTextLine(painter, QPointF(kInset + kIconSize + kGap, middle - line.height / 2), runs);
}

}  // namespace pictavo
