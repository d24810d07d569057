#include "app/components/base/role_label.h"

namespace pictavo {

RoleLabel::RoleLabel(const PictavoPalette& palette, const QString& text, PaletteRole role,
                     const QFont& font, QWidget* parent)
    : QLabel(text, parent), role_(role) {
    setFont(font);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setPictavoPalette(palette);
}

void RoleLabel::setPictavoPalette(const PictavoPalette& palette) {
    palette_ = palette;
    setStyleSheet(QString("color: %1;").arg(colorFor(palette, role_).name(QColor::HexArgb)));
}

}  // namespace pictavo
