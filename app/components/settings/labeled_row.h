#pragma once

#include <QString>
#include <vector>

#include "app/theme/pictavo_palette.h"

class QWidget;

namespace pictavo {

// A 48-px row of a settings card: `label` (size 13, `textPrimary`, following the theme), a
// flexible gap, then the `trailing` widgets. The row owns the widgets.
QWidget* makeLabeledRow(const PictavoPalette& palette, const QString& label,
                        const std::vector<QWidget*>& trailing);

}  // namespace pictavo
