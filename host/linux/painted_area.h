#pragma once

#include <QImage>
#include <QRect>
#include <vector>

namespace pictavo {

// The parts of an image that hold any colour (alpha above 0), as rectangles: the runs of each
// row, with rows whose runs are the same merged into one rectangle. Shapes a window so that it
// exists only where it draws. An image without alpha is drawn everywhere.
std::vector<QRect> paintedArea(const QImage& image);

}  // namespace pictavo
