/*
 * Stacks settings rows inside a glass container. Each row sits in a slot of its own together with
 * the divider above it, and the slot is handed back so that a caller can hide both at once.
 */
#include "app/components/recording/settings_card.h"

#include <QVBoxLayout>

#include "app/components/glass/hairline_divider.h"

namespace pictavo {
namespace {

// Zero margins and spacing let rows and dividers touch; the card's own inset gives the distance to
// its edge.
QVBoxLayout* transparentColumn(QWidget* column) {
    column->setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

}  // namespace

SettingsCard::SettingsCard(const PictavoPalette& palette, QWidget* parent)
    : GlassContainer(palette, Options{.radius = 20, .inset = QMargins(16, 4, 16, 4)}, parent) {
    auto* column = new QWidget;
    rows_ = transparentColumn(column);
    setChild(column);
}

QWidget* SettingsCard::addRow(QWidget* row) {
    auto* slot = new QWidget;
    QVBoxLayout* layout = transparentColumn(slot);
    // Nothing above the first row; every later row brings the divider that separates it.
    if (rows_->count() > 0) {
        layout->addWidget(new HairlineDivider(pictavoPalette()));
    }
    layout->addWidget(row);
    rows_->addWidget(slot);
    return slot;
}

}  // namespace pictavo
