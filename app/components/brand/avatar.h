#pragma once

#include <QImage>
#include <QWidget>

namespace pictavo {

// The profile's picture, the same for every name: an 84 × 84 circle of the brand gradient with,
// 3 px inside it, a deep teal circle (0xFF005568 at the top left to 0xFF071F27 at the bottom
// right) showing the white logo ("assets/images/pictavo_white.png") 20 px in from the sides and
// 16 px from the top and bottom, at its own proportions.
class Avatar : public QWidget {
    Q_OBJECT

public:
    explicit Avatar(QWidget* parent = nullptr);

    static constexpr int kSize = 84;
    static constexpr double kRing = 3;
    static constexpr int kLogoInsetH = 20;
    static constexpr int kLogoInsetV = 16;
    static constexpr QRgb kInnerTopLeft = 0xFF005568;
    static constexpr QRgb kInnerBottomRight = 0xFF071F27;
    static constexpr const char* kLogoPath = ":/assets/images/pictavo_white.png";

    // Where the logo is drawn.
    static QRectF logoRect();

    QSize sizeHint() const override { return QSize(kSize, kSize); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QImage scaled_;
};

}  // namespace pictavo
