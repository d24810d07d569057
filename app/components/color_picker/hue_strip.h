#pragma once

#include <functional>

#include <QWidget>

namespace pictavo {

// The colour picker's hue strip: 248 × 18 px, radius 9, the hues from red back to red left to
// right, with the knob's left edge at hue / 360 × 248 − 8. The widget is wider than the strip by
// the knob's overhang on both sides, so the knob can stick out at the ends; positions reported by
// a press and every drag step are measured from the strip's left end.
class HueStrip : public QWidget {
    Q_OBJECT

public:
    static constexpr double kStripWidth = 248;
    static constexpr double kStripHeight = 18;
    static constexpr double kOverhang = 8;

    explicit HueStrip(std::function<void(QPointF position)> pick, QWidget* parent = nullptr);

    void setHue(double hue);
    // The strip within the widget.
    QRectF stripRect() const;
    // The knob's top-left corner in the widget.
    QPointF knobTopLeft() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    std::function<void(QPointF)> pick_;
    double hue_ = 0;
};

}  // namespace pictavo
