#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include <QImage>
#include <QWidget>

#include "app/components/base/themed.h"
#include "app/components/glass/backdrop.h"
#include "app/theme/hsv_color.h"
#include "core/async/task.h"

class QLabel;
class QPushButton;

namespace pictavo {

class ColorPreview;
class GlassContainer;
class HueStrip;
class SaturationValueSquare;

// A small modal glass card for picking any colour: a saturation/value square, a hue strip, a live
// preview with the colour's code, and "Cancel" and "Use". It lies over the whole of the widget it
// is shown over, behind a barrier of black at 50 %. Dragging never commits anything; only "Use"
// hands the colour back, with the alpha it came with.
class ColorPickerPopup : public ThemedWidget, public BackdropProvider {
    Q_OBJECT

public:
    static constexpr QRgb kBarrier = 0x80000000;
    static constexpr int kColumnWidth = 248;
    static constexpr int kSquareHeight = 150;

    // Opens the picker over `over` and completes with the colour when "Use" is pressed, or with
    // nothing when "Cancel", Escape or a click on the barrier dismisses it.
    static Task<std::optional<std::uint32_t>> show(QWidget& over, const PictavoPalette& palette,
                                                   std::uint32_t initial);

    ColorPickerPopup(QWidget& over, const PictavoPalette& palette, std::uint32_t initial,
                     std::function<void(std::optional<std::uint32_t>)> onClosed);
    // A popup that goes away unanswered (its window closed under it) answers nothing, so the
    // one awaiting it never waits forever.
    ~ColorPickerPopup() override;

    const HsvColor& hsv() const { return hsv_; }
    std::uint32_t color() const { return argbFromHsv(hsv_); }
    QString code() const { return colorCode(color()); }

    // Closes the popup with this answer (none: dismissed). Later calls do nothing.
    void finish(std::optional<std::uint32_t> answer);

    QRect cardRect() const;
    SaturationValueSquare* square() const { return square_; }
    HueStrip* hueStrip() const { return hue_; }
    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* useButton() const { return use_; }
    QLabel* codeLabel() const { return code_; }

    void paintBackdrop(QPainter& painter, const QRectF& rect) const override;
    quint64 backdropVersion() const override { return 1; }

protected:
    void paletteChanged() override;
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QWidget* buildColumn();
    void setHsv(const HsvColor& hsv);
    void applyColors();
    void layoutCard();

    HsvColor hsv_;
    // What the popup covers, as it was when it opened: the glass looks through it.
    QImage behind_;
    GlassContainer* card_ = nullptr;
    QLabel* title_ = nullptr;
    SaturationValueSquare* square_ = nullptr;
    HueStrip* hue_ = nullptr;
    ColorPreview* preview_ = nullptr;
    QLabel* code_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QPushButton* use_ = nullptr;
    std::function<void(std::optional<std::uint32_t>)> onClosed_;
};

}  // namespace pictavo
