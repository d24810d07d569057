#pragma once

#include <QImage>
#include <array>

namespace pictavo {

// Raster effects shared by the look components: the backdrop blur of glass panels and the blurred
// shadows. All of them work on QImage::Format_ARGB32_Premultiplied images (others are converted).

// How pixels beyond the image's edge count when blurring.
enum class BlurEdge {
    transparent,  // nothing lies beyond the edge (shadows)
    extend,       // the edge pixels go on (backdrops cut out of a larger picture)
};

// A Gaussian blur of standard deviation `sigma` in both directions, approximated by three box
// blurs (error below 3 %). Sigma 0 or less leaves the image as it is.
void blurImage(QImage& image, double sigma, BlurEdge edge = BlurEdge::transparent);

// Widths (odd) of three box blurs whose sequence approximates a Gaussian of `sigma`.
std::array<int, 3> gaussianBoxWidths(double sigma);

// The toolkit's conversion from a shadow's "blur radius" to the Gaussian's sigma.
inline double sigmaForBlurRadius(double blurRadius) {
    return blurRadius > 0 ? blurRadius * 0.57735 + 0.5 : 0.0;
}

// The standard 4x5 saturation colour matrix for saturation `s` (luminance weights 0.2126, 0.7152,
// 0.0722; alpha unchanged; no offsets), row-major.
struct ColorMatrix {
    double m[4][5];
};
ColorMatrix saturationMatrix(double s);
// Applies a colour matrix to every pixel (on straight colours, clamped).
void applyColorMatrix(QImage& image, const ColorMatrix& matrix);

// The glass backdrop filter: saturation 1.3, then the given blur.
inline constexpr double kGlassSaturation = 1.3;
inline constexpr double kGlassBlurSigma = 14.0;
inline constexpr double kGlassPillBlurSigma = 6.0;

}  // namespace pictavo
