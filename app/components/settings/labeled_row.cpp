/*
 * Builds a transparent row of fixed height with a label on the left and the given widgets on the
 * right; the row has no parent, so the caller has to place it.
 */
#include "app/components/settings/labeled_row.h"

#include <QHBoxLayout>

#include "app/components/base/role_label.h"
#include "app/theme/text_styles.h"

namespace pictavo {
QWidget* makeLabeledRow(const PictavoPalette& palette, const QString& label,
                        const std::vector<QWidget*>& trailing) {
    auto* row = new QWidget;
    row->setAttribute(Qt::WA_TranslucentBackground);
    row->setFixedHeight(48);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(
        new RoleLabel(palette, label, PaletteRole::textPrimary, TextStyle().withSize(13).font()));
    // The stretch takes all spare width, which pushes the trailing widgets to the right edge in
    // the order given.
    layout->addStretch(1);
    for (QWidget* widget : trailing) {
        layout->addWidget(widget, 0, Qt::AlignVCenter);
    }
    return row;
}

}  // namespace pictavo
