/*
 * Colours a label through a style sheet that is rebuilt from its palette role whenever the palette
 * changes.
 */
#include "app/components/base/role_label.h"

namespace pictavo {

RoleLabel::RoleLabel(const PictavoPalette& palette, const QString& text, PaletteRole role,
                     const QFont& font, QWidget* parent)
    : Themed<QLabel>(palette, text, parent), role_(role) {
    setFont(font);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The base constructor stores the palette without calling paletteChanged(), so the first
    // colour is applied here.
    RoleLabel::paletteChanged();
}

void RoleLabel::paletteChanged() {
    setStyleSheet(
        QString("color: %1;").arg(colorFor(pictavoPalette(), role_).name(QColor::HexArgb)));
}

}  // namespace pictavo
