#pragma once

#include <QFont>
#include <QPalette>
#include <QString>

#include "app/theme/pictavo_palette.h"
#include "app/theme/text_styles.h"

namespace pictavo {

enum class Brightness { light, dark };

// One of the two themes: the palette every screen reads, plus what the standard Qt
// controls need (a QPalette, the fonts and a style sheet with the theme's buttons, dialogs,
// switches, radios, sliders, dividers, progress bars, tooltips and menus).
struct AppTheme {
    Brightness brightness = Brightness::light;
    PictavoPalette palette;
    QPalette qpalette;
    // "Urbanist" at the body size: the application font.
    QFont baseFont;
    // The text theme's title-large and title-medium: "Outfit" 700 and 600 (sizes 22 and 16).
    TextStyle titleLarge;
    TextStyle titleMedium;
    // Dialog titles: "Outfit" 18, 700, `textPrimary`.
    TextStyle dialogTitle;
    // Tooltips: "Urbanist" 12 in `textPrimary`.
    TextStyle tooltip;
    // Foreground on filled (brand) buttons: white in light, `brandInk` in dark.
    QColor filledButtonForeground;
    // Application style sheet for the standard controls. Push buttons opt in by a dynamic
    // property: `pictavoRole` = "filled" or "text".
    QString styleSheet;

    // Switch colours by state (step 7 of the theme construction).
    QColor switchThumb(bool selected) const;
    QColor switchTrack(bool selected) const;
    QColor switchTrackOutline(bool selected) const;
};

AppTheme buildAppTheme(Brightness brightness);

// Installs a theme on the application: palette, font and style sheet.
void applyAppTheme(const AppTheme& theme);

}  // namespace pictavo
