/*
 * Lays out a settings row as a label column followed by controls. makeControlRow creates the row
 * and fills the layout that controlRowLayout returns; other callers can pass their own widget and
 * add to that layout themselves.
 */
#include "app/components/recording/control_row.h"

#include <QHBoxLayout>

#include "app/components/base/role_label.h"
#include "app/theme/text_styles.h"

namespace pictavo {

QHBoxLayout* controlRowLayout(const PictavoPalette& palette, const QString& label, QWidget* row) {
    row->setAttribute(Qt::WA_TranslucentBackground);
    row->setMinimumHeight(kControlRowMinHeight);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* title =
        new RoleLabel(palette, label, PaletteRole::textPrimary, TextStyle().withSize(13).font());
    // The fixed width makes the controls of stacked rows start at the same x, whatever the length
    // of their labels.
    title->setFixedWidth(kControlRowLabelWidth);
    layout->addWidget(title);
    return layout;
}

QWidget* makeControlRow(const PictavoPalette& palette, const QString& label,
                        const std::vector<QWidget*>& controls, int spacing) {
    auto* row = new QWidget;
    QHBoxLayout* layout = controlRowLayout(palette, label, row);
    bool grows = false;
    for (size_t i = 0; i < controls.size(); ++i) {
        if (i > 0) {
            layout->addSpacing(spacing);
        }
        layout->addWidget(controls[i], 0, Qt::AlignVCenter);
        // Expanding and MinimumExpanding carry this flag, Preferred does not. One such control is
        // enough to leave out the stretch, which would otherwise compete with it for the spare
        // width.
        grows = grows || (controls[i]->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag);
    }
    // Controls that keep their size sit at the start of their column.
    if (!grows) {
        layout->addStretch(1);
    }
    return row;
}

}  // namespace pictavo
