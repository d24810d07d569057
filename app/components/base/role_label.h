#pragma once

#include <QLabel>

#include "app/components/base/themed.h"

namespace pictavo {

// A plain label drawn in one palette role, recoloured whenever a new palette is pushed in; the
// pointer passes through it to whatever row holds it.
class RoleLabel : public Themed<QLabel> {
    Q_OBJECT

public:
    RoleLabel(const PictavoPalette& palette, const QString& text, PaletteRole role,
              const QFont& font, QWidget* parent = nullptr);

protected:
    void paletteChanged() override;

private:
    PaletteRole role_;
};

}  // namespace pictavo
