#pragma once

#include <QLabel>

#include "app/components/base/look_component.h"

namespace pictavo {

// A plain label drawn in one palette role, recoloured whenever a new palette is pushed in; the
// pointer passes through it to whatever row holds it.
class RoleLabel : public QLabel, public LookComponent {
    Q_OBJECT

public:
    RoleLabel(const PictavoPalette& palette, const QString& text, PaletteRole role,
              const QFont& font, QWidget* parent = nullptr);

    void setPictavoPalette(const PictavoPalette& palette) override;
    const PictavoPalette& pictavoPalette() const override { return palette_; }

private:
    PictavoPalette palette_;
    PaletteRole role_;
};

}  // namespace pictavo
