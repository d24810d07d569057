/*
 * Stacks child widgets from top to bottom, centred across the width. The size hint and the placing
 * both measure items through wantedSize(), so the height asked for matches the height used.
 * Changes to the items, padding or palette call updateGeometry() to announce the new hint and then
 * relayout(), because a resize event does not follow when the column keeps its size.
 */
#include "app/components/base/centred_column.h"

#include <algorithm>

#include "app/components/buttons/pill_button.h"

namespace pictavo {

CentredColumn::CentredColumn(const PictavoPalette& palette, QWidget* parent)
    : ThemedWidget(palette, parent) {
    setAttribute(Qt::WA_TranslucentBackground);
}

void CentredColumn::addItem(QWidget* widget, int gapBefore) {
    widget->setParent(this);
    // setParent() hides the widget, so it has to be shown again.
    widget->show();
    items_.push_back(Item{widget, gapBefore});
    if (qobject_cast<PillButton*>(widget) != nullptr) {
        widget->lower();
    }
    updateGeometry();
    relayout();
}

void CentredColumn::paletteChanged() {
    for (const Item& item : items_) {
        if (auto* look = dynamic_cast<LookComponent*>(item.widget)) {
            look->setPictavoPalette(pictavoPalette());
        }
    }
    updateGeometry();
    relayout();
}

void CentredColumn::setPadding(const QMargins& padding) {
    padding_ = padding;
    updateGeometry();
    relayout();
}

QSize CentredColumn::wantedSize(const QWidget* widget) {
    if (const auto* pill = qobject_cast<const PillButton*>(widget)) {
        return pill->pillSize();
    }
    return effectiveSizeHint(widget);
}

QSize CentredColumn::sizeHint() const {
    int width = 0;
    int height = 0;
    for (const Item& item : items_) {
        const QSize wanted = wantedSize(item.widget);
        width = std::max(width, wanted.width());
        // The first item's gap counts too: heights 20 and 30 with gaps 0 and 8 make 58, or 78 with
        // a padding of 10 above and below.
        height += item.gapBefore + wanted.height();
    }
    return QSize(width, height).grownBy(padding_);
}

QSize CentredColumn::minimumSizeHint() const {
    return QSize(padding_.left() + padding_.right(), sizeHint().height());
}

void CentredColumn::resizeEvent(QResizeEvent* e) {
    relayout();
    QWidget::resizeEvent(e);
}

void CentredColumn::relayout() {
    const QRect area = rect().marginsRemoved(padding_);
    // Centred vertically when the column is taller than it needs.
    int y = area.top() + std::max(0, (height() - sizeHint().height()) / 2);
    // In that example a column 100 high has 22 to spare, so the items start at 21 and 49. A column
    // that is too short starts at the padding and runs past its bottom.
    for (const Item& item : items_) {
        y += item.gapBefore;
        const QSize wanted = wantedSize(item.widget);
        // The outer max keeps the width from going negative when the padding is wider than the
        // column.
        const int w = std::max(0, std::min(wanted.width(), area.width()));
        const QRect box(QPoint(area.left() + (area.width() - w) / 2, y), QSize(w, wanted.height()));
        if (auto* pill = qobject_cast<PillButton*>(item.widget)) {
            pill->setPillGeometry(box);
        } else {
            item.widget->setGeometry(box);
        }
        y += wanted.height();
    }
}

}  // namespace pictavo
