#pragma once

#include <QImage>
#include <QSizeF>

class QPainter;

namespace pictavo {

// A wide Gaussian blur of a whole picture, for backgrounds that sit under everything else. A blur
// that wide leaves no detail finer than a few pixels, so the picture is averaged down by an integer
// factor, blurred at that size and drawn scaled back up with bilinear filtering: a few milliseconds
// for a 4K screen instead of a few hundred, so the blur never holds up the first frame.
struct ReducedBlur {
    // The blurred picture at 1 / `reduction` of the original size (premultiplied ARGB32).
    QImage image;
    int reduction = 1;
};

// Blurs `picture` with a Gaussian of `sigma` (in the picture's pixels), edges clamped. The
// averaging, the blur and the bilinear scale back up add up to that Gaussian. A null picture
// gives a null image.
ReducedBlur blurAtReducedScale(const QImage& picture, double sigma);

// Draws `blurred`, made from a picture of `pictureSize` pixels, stretched as that picture is over
// `shownSize` from the painter's origin, with bilinear filtering. Each kept pixel stands for a
// block of `reduction` pixels, also the last block that the picture's edge cut short, so the kept
// picture covers slightly more than the picture: stretched over exactly `shownSize` it would
// drift by up to a block towards the far edges.
void drawReducedBlur(QPainter& painter, const ReducedBlur& blurred, QSize pictureSize,
                     QSizeF shownSize);

// The factor blurAtReducedScale averages down by for `sigma`: the blur left to do at the reduced
// size keeps a sigma of about 3 pixels, so the bilinear scale back up shows no steps (for sigma
// 18 the result stays within 3 of 255 of the exact Gaussian).
int blurReductionFor(double sigma);

// Each `factor` × `factor` block of `picture` averaged into one pixel; blocks cut by the right or
// bottom edge average the pixels they hold. Premultiplied ARGB32 out; an RGB32 picture comes out
// opaque whatever its unused alpha byte holds. `factor` from 1 to 16.
QImage averageDown(const QImage& picture, int factor);

}  // namespace pictavo
