#pragma once

#include <QStringList>

namespace pictavo {

// The application's font files in the resources ("Outfit", "Urbanist", "Material Symbols Rounded").
QStringList appFontFiles();

// Registers the application fonts from the resources with the font database. Runs once per process
// (later calls return the first result); true when every file loaded. Needs a QGuiApplication.
bool loadAppFonts();

}  // namespace pictavo
