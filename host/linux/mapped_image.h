#pragma once

#include <QImage>

namespace pictavo {

// An image in an anonymous mapping of its own that asks for 2 MB pages. A screen-sized buffer
// then costs a handful of page faults instead of thousands (each first touch of a 4 KB page is
// what makes a fresh 8 MB buffer slow), and the whole mapping goes back to the system the
// moment the last copy of the image is gone, instead of lingering in the C heap. Falls back to
// an ordinary image when the mapping cannot be made; a null image when neither can.
QImage mapImage(int width, int height, QImage::Format format);

}  // namespace pictavo
