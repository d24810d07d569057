/*
 * Shows an icon, painted directly, with a wrapping text block as a child widget to its right.
 * Measuring and placing both take the text's left edge from textLeft(), so the height promised for
 * a width suits the row as it is laid out. A row is as high as the taller of icon and text, plus
 * equal padding above and below.
 */
#include "app/screens/help_tip.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "app/components/base/text_block.h"
#include "app/theme/icons.h"

namespace pictavo {
namespace {

TextStyle tipStyle(const PictavoPalette& palette) {
    return TextStyle{.size = 13, .color = palette.textPrimary()};
}

}  // namespace

HelpTip::HelpTip(const PictavoPalette& palette, char16_t icon, const QString& text, QWidget* parent)
    : ThemedWidget(palette, parent), icon_(icon) {
    setAttribute(Qt::WA_TranslucentBackground);
    text_ = new TextBlock(palette, {text}, tipStyle,
                          TextBlock::Options{.alignment = Qt::AlignLeft, .wrap = true}, this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void HelpTip::setText(const QString& text) {
    text_->setLines({text});
    // The new text may need another size, so the parent is told to ask for the hints again.
    updateGeometry();
}

QString HelpTip::text() const {
    return text_->lines().join(QLatin1Char(' '));
}

void HelpTip::paletteChanged() {
    text_->setPictavoPalette(pictavoPalette());
}

int HelpTip::textLeft() const {
    // Rounded up, so that a fractional icon size cannot let the text start under the icon's edge.
    return static_cast<int>(std::ceil(kIconSize)) + kGap;
}

QSize HelpTip::sizeHint() const {
    const QSize text = text_->sizeHint();
    return QSize(textLeft() + text.width(),
                 std::max(static_cast<int>(std::ceil(kIconSize)), text.height()) + 2 * kPaddingV);
}

int HelpTip::heightForWidth(int width) const {
    // A row narrower than the icon and gap leaves the text a width of 0, not a negative one.
    const int text = text_->heightForWidth(std::max(0, width - textLeft()));
    return std::max(static_cast<int>(std::ceil(kIconSize)), text) + 2 * kPaddingV;
}

void HelpTip::resizeEvent(QResizeEvent* e) {
    const int textWidth = std::max(0, width() - textLeft());
    const int textHeight = text_->heightForWidth(textWidth);
    const int inner = height() - 2 * kPaddingV;
    // With 34 between the paddings and a text 17 high, the text moves down by 17 / 2 = 8. In a row
    // too low for its text the shift stays 0, so the text starts at the padding and runs over the
    // bottom, not the top.
    text_->setGeometry(textLeft(), kPaddingV + std::max(0, (inner - textHeight) / 2), textWidth,
                       textHeight);
    QWidget::resizeEvent(e);
}

void HelpTip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Icon and text are both centred across the row, as a row centres its children.
    const double top = kPaddingV + (height() - 2 * kPaddingV - kIconSize) / 2;
    paintIcon(painter, QRectF(0, top, kIconSize, kIconSize), icon_, kIconSize,
              pictavoPalette().accent());
}

}  // namespace pictavo
