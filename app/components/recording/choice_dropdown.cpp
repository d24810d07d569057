/*
 * Shows one entry of a list and opens a menu to pick another. A pick only calls onChosen_ with the
 * index; the shown entry changes when the owner answers with setCurrent, which does not call back.
 * Whether a callback was given is settled in the constructor, and popUp relies on that when it
 * connects the entries.
 */
#include "app/components/recording/choice_dropdown.h"

#include <algorithm>

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include "app/theme/icons.h"

namespace pictavo {
namespace {

constexpr double kRadius = 10;
constexpr double kPaddingH = 10;
// How strongly a drop-down that cannot be opened is drawn.
constexpr double kDisabledOpacity = 0.38;

}  // namespace

ChoiceDropdown::ChoiceDropdown(const PictavoPalette& palette, std::vector<QString> labels,
                               std::function<void(std::size_t)> onChosen, QWidget* parent)
    : InkButton(palette, parent), labels_(std::move(labels)), onChosen_(std::move(onChosen)) {
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(currentLabel());
    if (onChosen_) {
        setOnTap([this] { popUp(); });
    } else {
        // No tap handler is set here, so enabling the widget later would still not make it open a
        // menu.
        setEnabled(false);
    }
}

void ChoiceDropdown::setLabels(std::vector<QString> labels) {
    if (labels == labels_) {
        return;
    }
    labels_ = std::move(labels);
    // An index of 4 with three new labels becomes 2. The empty case is handled first because
    // size() - 1 would wrap round to a huge unsigned number.
    current_ = labels_.empty() ? 0 : std::min(current_, labels_.size() - 1);
    setAccessibleName(currentLabel());
    update();
}

void ChoiceDropdown::setCurrent(std::size_t index) {
    // An index outside the list is ignored rather than clamped, so the previous entry stays shown.
    if (index == current_ || index >= labels_.size()) {
        return;
    }
    current_ = index;
    setAccessibleName(currentLabel());
    update();
}

QString ChoiceDropdown::currentLabel() const {
    return current_ < labels_.size() ? labels_[current_] : QString();
}

TextStyle ChoiceDropdown::labelStyle() const {
    return TextStyle{.family = kBaseFamily,
                     .size = kLabelSize,
                     .weight = 400,
                     .color = pictavoPalette().textPrimary()};
}

QSize ChoiceDropdown::sizeHint() const {
    return QSize(160, kHeight);
}

QSize ChoiceDropdown::minimumSizeHint() const {
    // Room for both paddings, the arrow and 24 px of text: 20 + 18 + 24 = 62.
    return QSize(static_cast<int>(2 * kPaddingH + kArrowSize) + 24, kHeight);
}

QPainterPath ChoiceDropdown::inkShape() const {
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    return path;
}

QColor ChoiceDropdown::inkColor() const {
    return pictavoPalette().textPrimary();
}

void ChoiceDropdown::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (!isEnabled()) {
        painter.setOpacity(kDisabledOpacity);
    }
    paintInk(painter);
    const TextStyle style = labelStyle();
    const QFont font = style.font();
    // At a width of 160 the text gets 160 - 20 - 18 = 122 px, from 10 to 132, which is where the
    // arrow starts. The lower bound of 0 covers widgets narrower than paddings and arrow.
    const QRectF text(kPaddingH, 0, std::max(0.0, width() - 2 * kPaddingH - kArrowSize), height());
    const QString shown =
        QFontMetricsF(font).elidedText(currentLabel(), Qt::ElideRight, text.width());
    painter.setFont(font);
    painter.setPen(style.color);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
    const QRectF arrow(width() - kPaddingH - kArrowSize, (height() - kArrowSize) / 2, kArrowSize,
                       kArrowSize);
    paintIcon(painter, arrow, icons::arrowDropDown, kArrowSize, pictavoPalette().textMuted());
}

void ChoiceDropdown::changeEvent(QEvent* e) {
    InkButton::changeEvent(e);
    if (e->type() == QEvent::EnabledChange) {
        // paintEvent picks its opacity from the enabled state, so a change of that state needs a
        // repaint.
        update();
    }
}

void ChoiceDropdown::popUp() {
    // menu_ is a QPointer and the menu deletes itself on close, so it turns null by itself and the
    // next tap can open a new menu.
    if (menu_ || !isEnabled()) {
        return;
    }
    auto* menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    for (std::size_t i = 0; i < labels_.size(); ++i) {
        QAction* entry = menu->addAction(labels_[i]);
        connect(entry, &QAction::triggered, this, [this, i] { onChosen_(i); });
        if (i == current_) {
            menu->setActiveAction(entry);
        }
    }
    menu_ = menu;
    // Opens at the bottom left corner, so the menu hangs below the field.
    menu->popup(mapToGlobal(QPoint(0, height())));
}

}  // namespace pictavo
