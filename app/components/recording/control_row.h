#pragma once

#include <QString>
#include <vector>

#include "app/theme/pictavo_palette.h"

class QHBoxLayout;
class QWidget;

namespace pictavo {

// The width of the label column of the recording settings' rows.
inline constexpr int kControlRowLabelWidth = 170;
inline constexpr int kControlRowMinHeight = 48;

// A settings row at least 48 high: `label` (size 13, `textPrimary`) in a column 170 wide, then
// `controls` side by side with `spacing` between them; a control that may grow takes the rest of
// the row. The row owns the controls.
QWidget* makeControlRow(const PictavoPalette& palette, const QString& label,
                        const std::vector<QWidget*>& controls, int spacing = 8);

// The same row's layout for a widget of the caller's: the label is already in it.
QHBoxLayout* controlRowLayout(const PictavoPalette& palette, const QString& label, QWidget* row);

}  // namespace pictavo
