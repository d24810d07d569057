#pragma once

#include "app/components/glass/glass_container.h"

class QVBoxLayout;

namespace pictavo {

// A glass card of settings rows (radius 20, 16 in at the sides, 4 at top and bottom) with a 1-px
// divider between rows. Each row comes back wrapped together with the divider above it, so a row
// that comes and goes takes its divider along.
class SettingsCard : public GlassContainer {
    Q_OBJECT

public:
    explicit SettingsCard(const PictavoPalette& palette, QWidget* parent = nullptr);

    // The card takes ownership of `row`; hide what this returns to take the row out.
    QWidget* addRow(QWidget* row);

private:
    QVBoxLayout* rows_ = nullptr;
};

}  // namespace pictavo
