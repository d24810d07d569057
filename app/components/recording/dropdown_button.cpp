/*
 * Draws an optional icon, a label and an arrow in one line, and opens a menu of choices on a tap.
 * sizeHint and paintEvent both measure the label with labelStyle and start it at labelLeft, so the
 * size asked for matches what is drawn. A pick is only reported through onChosen_; the label stays
 * as it is until the owner calls setLabel.
 */
#include "app/components/recording/dropdown_button.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "app/theme/icons.h"
#include "app/theme/text_runs.h"

namespace pictavo {
namespace {

constexpr double kRadius = 10;
// The application's menu items have 6 px of padding above and below; what is left of the entry
// is the item's content.
const QString kEntryStyle = QStringLiteral("QMenu::item { min-height: %1px; padding: 6px 14px; }")
                                .arg(DropdownButton::kEntryHeight - 12);

}  // namespace

DropdownButton::DropdownButton(const PictavoPalette& palette, QString tooltip,
                               std::vector<QString> choices,
                               std::function<void(std::size_t)> onChosen, QWidget* parent)
    : DropdownButton(palette, std::move(tooltip), std::move(choices), std::move(onChosen), Look{},
                     parent) {}

DropdownButton::DropdownButton(const PictavoPalette& palette, QString tooltip,
                               std::vector<QString> choices,
                               std::function<void(std::size_t)> onChosen, Look look,
                               QWidget* parent)
    : InkButton(palette, parent),
      choices_(std::move(choices)),
      onChosen_(std::move(onChosen)),
      look_(std::move(look)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setToolTip(tooltip);
    setAccessibleName(tooltip);
    // The tap handler is set even without a callback, so the menu still opens then; the entries
    // check onChosen_ before calling it.
    setOnTap([this] { popUp(); });
}

void DropdownButton::setLabel(const QString& label) {
    if (label == label_) {
        return;
    }
    label_ = label;
    // The width hint depends on the label, so the layout has to ask for it again before the
    // repaint.
    updateGeometry();
    update();
}

TextStyle DropdownButton::labelStyle() const {
    return TextStyle{.family = kBaseFamily,
                     .size = kLabelSize,
                     .weight = 600,
                     .color = pictavoPalette().textPrimary()};
}

// The icon and its gap count only when there is an icon; otherwise the label starts right at the
// left margin.
double DropdownButton::labelLeft() const {
    return look_.margins.left() + (look_.icon ? kIconSize + kIconGap : 0.0);
}

QSize DropdownButton::sizeHint() const {
    const TextLineMetrics text = measureTextLine({TextRun{label_, labelStyle()}});
    const double width = labelLeft() + text.width + kArrowSize + look_.margins.right();
    // The icon's size counts here even when no icon is set, so buttons with and without one get
    // the same height for equal margins and label style.
    const double height = look_.margins.top() + std::max({text.height, kArrowSize, kIconSize}) +
                          look_.margins.bottom();
    // Rounding up keeps the last fraction of a pixel: a width of 81.3 asks for 82, where a plain
    // cast would give 81 and cut into the content.
    return QSize(static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height)));
}

QPainterPath DropdownButton::inkShape() const {
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    return path;
}

QColor DropdownButton::inkColor() const {
    return pictavoPalette().textPrimary();
}

void DropdownButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    paintInk(painter);
    const std::vector<TextRun> runs{TextRun{label_, labelStyle()}};
    const TextLineMetrics text = measureTextLine(runs);
    // Dividing by 2.0 keeps the half pixel of an odd height: 35 gives 17.5, around which icon,
    // label and arrow are centred.
    const double cy = height() / 2.0;
    if (look_.icon) {
        const QRectF icon(look_.margins.left(), cy - kIconSize / 2, kIconSize, kIconSize);
        paintIcon(painter, icon, *look_.icon, kIconSize, pictavoPalette().accent());
    }
    const double left = labelLeft();
    paintTextLine(painter, QPointF(left, cy - text.height / 2), runs);
    // The arrow follows the text directly instead of sitting at the right edge, so in a button
    // wider than its hint the spare room is left after the arrow.
    const QRectF arrow(left + text.width, cy - kArrowSize / 2, kArrowSize, kArrowSize);
    paintIcon(painter, arrow, icons::arrowDropDown, kArrowSize, pictavoPalette().textMuted());
}

void DropdownButton::popUp() {
    if (menu_) {
        return;
    }
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyleSheet(kEntryStyle);
    for (std::size_t i = 0; i < choices_.size(); ++i) {
        QAction* entry = menu->addAction(choices_[i]);
        // The index is captured by value because the loop variable is gone by the time an entry is
        // triggered.
        connect(entry, &QAction::triggered, this, [this, i] {
            if (onChosen_) {
                onChosen_(i);
            }
        });
    }
    menu_ = menu;
    // Opens from the button's top left corner, so the menu covers the button.
    menu->popup(mapToGlobal(QPoint(0, 0)));
}

}  // namespace pictavo
