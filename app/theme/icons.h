#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>

class QPainter;

namespace pictavo {

// Icons come from the rounded Material Symbols font (assets/fonts), drawn by code point. The code
// points are the font's own (its glyphs are named after the icons); add more as screens need them.
namespace icons {
inline constexpr char16_t accountCircle = 0xE853;
inline constexpr char16_t arrowBack = 0xE5C4;
inline constexpr char16_t arrowDropDown = 0xE5C5;
inline constexpr char16_t arrowForward = 0xE5C8;
inline constexpr char16_t backspace = 0xE14A;
inline constexpr char16_t check = 0xE5CA;
inline constexpr char16_t chevronRight = 0xE5CC;
inline constexpr char16_t close = 0xE5CD;
inline constexpr char16_t contentCopy = 0xE14D;
inline constexpr char16_t contrast = 0xEB37;
inline constexpr char16_t crop = 0xE3BE;
inline constexpr char16_t cropSquare = 0xE3C6;
inline constexpr char16_t darkMode = 0xE51C;
inline constexpr char16_t deleteOutline = 0xE872;
inline constexpr char16_t desktopWindows = 0xE30C;
inline constexpr char16_t download = 0xF090;
inline constexpr char16_t edit = 0xE3C9;
inline constexpr char16_t expandMore = 0xE5CF;
inline constexpr char16_t favorite = 0xE87D;
inline constexpr char16_t fiberManualRecord = 0xE061;
inline constexpr char16_t folder = 0xE2C7;
inline constexpr char16_t fullscreen = 0xE5D0;
inline constexpr char16_t graphicEq = 0xE1B8;
inline constexpr char16_t help = 0xE887;
inline constexpr char16_t highlightAlt = 0xEF52;
inline constexpr char16_t highQuality = 0xE024;
inline constexpr char16_t info = 0xE88E;
inline constexpr char16_t inkEraser = 0xE6D0;
inline constexpr char16_t inkHighlighter = 0xE6D1;
inline constexpr char16_t keyboard = 0xE312;
inline constexpr char16_t keyboardReturn = 0xE31B;
inline constexpr char16_t lightMode = 0xE518;
inline constexpr char16_t link = 0xE157;
inline constexpr char16_t login = 0xEA77;
inline constexpr char16_t mic = 0xE029;
inline constexpr char16_t micOff = 0xE02B;
inline constexpr char16_t mouse = 0xE323;
inline constexpr char16_t movie = 0xE02C;
inline constexpr char16_t nearMe = 0xE569;
inline constexpr char16_t openInNew = 0xE89E;
inline constexpr char16_t openWith = 0xE89F;
inline constexpr char16_t palette = 0xE40A;
inline constexpr char16_t pause = 0xE034;
inline constexpr char16_t playArrow = 0xE037;
inline constexpr char16_t questionMark = 0xEB8B;
inline constexpr char16_t radioButtonChecked = 0xE837;
inline constexpr char16_t redo = 0xE15A;
inline constexpr char16_t save = 0xE161;
inline constexpr char16_t screenshotRegion = 0xF7D2;
inline constexpr char16_t settings = 0xE8B8;
inline constexpr char16_t speed = 0xE9E4;
inline constexpr char16_t star = 0xE838;
inline constexpr char16_t stop = 0xE047;
inline constexpr char16_t title = 0xE264;
inline constexpr char16_t tune = 0xE429;
inline constexpr char16_t undo = 0xE166;
inline constexpr char16_t videocam = 0xE04B;
inline constexpr char16_t videoLibrary = 0xE04A;
inline constexpr char16_t volumeOff = 0xE04F;
inline constexpr char16_t volumeUp = 0xE050;
inline constexpr char16_t warning = 0xE002;
}  // namespace icons

inline constexpr const char* kIconFamily = "Material Symbols Rounded";

// The icon font at `size` logical pixels (an icon's box is size × size).
QFont iconFont(double size);

// Draws `icon` at `size`, centred in `box`, in `color`.
void paintIcon(QPainter& painter, const QRectF& box, char16_t icon, double size,
               const QColor& color);

// The record dot filled, which the font has only as a ring: a disc two thirds of `box`, the
// proportion of the font's own dot.
void paintRecordDot(QPainter& painter, const QRectF& box, const QColor& color);

}  // namespace pictavo
