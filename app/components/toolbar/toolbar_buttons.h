#pragma once

#include <functional>

#include <QString>
#include <QTimer>

#include "app/components/buttons/ink_button.h"

class QVariantAnimation;

namespace pictavo {

// A square button of the annotation toolbar or one of its panels: a rounded square (radius 10)
// showing an icon of the icon font or a painted glyph. Selected, it shows the brand gradient
// behind an icon in `brandInk`; the danger look is red behind a white icon; otherwise there is no
// background and the icon is in `textPrimary` (or the role given), at alpha 0.35 when disabled.
// A disabled button ignores taps. The tooltip appears after the pointer rested 400 ms.
class ToolbarButton : public InkButton {
    Q_OBJECT

public:
    // Paints the button's face in `box` (the icon box) with `ink`, the colour an icon would have.
    using Glyph = std::function<void(QPainter& painter, const QRectF& box, const QColor& ink)>;

    static constexpr int kTooltipDelayMs = 400;
    static constexpr double kRadius = 10;
    static constexpr QRgb kDangerFill = 0xFFE5484D;
    static constexpr double kDisabledOpacity = 0.35;

    ToolbarButton(const PictavoPalette& palette, int side, double iconSize,
                  std::function<void()> onTap, QWidget* parent = nullptr);

    void setTooltipText(const QString& text);
    QString tooltipText() const { return tooltip_; }
    // Shows `icon` from the icon font (drops a glyph).
    void setIcon(char16_t icon);
    char16_t icon() const { return icon_; }
    // Shows a painted glyph instead of an icon.
    void setGlyph(Glyph glyph);
    void setIconRole(PaletteRole role);
    void setDanger(bool danger);
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }
    void setTapEnabled(bool enabled);
    bool isTapEnabled() const { return tapEnabled_; }

    double iconSize() const { return iconSize_; }
    // The colour the icon is painted in, disabled opacity included.
    QColor iconColor() const;
    // Whether the tooltip timer runs (the pointer rests on the button).
    bool isTooltipPending() const { return tooltipTimer_.isActive(); }
    // Where a tooltip of `tip`'s size goes for `button` in its bar or panel `container` (both in
    // screen coordinates): beside the container, level with the button, on the right unless the
    // screen ends there. Under the button it would hide its neighbours in the column.
    static QPoint tooltipPosition(const QRect& button, const QRect& container, const QSize& tip,
                                  const QRect& screen);
    static constexpr int kTooltipGap = 8;

    QSize sizeHint() const override { return QSize(side_, side_); }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    QPainterPath inkShape() const override;
    QColor inkColor() const override;
    bool event(QEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    // The face inside the icon box; the default paints the glyph or the icon.
    virtual void paintFace(QPainter& painter, const QRectF& box, const QColor& ink) const;

private:
    void showTooltip();
    // The toolkit's tooltip window while one is shown.
    static QWidget* shownTooltip();
    void cancelTooltip();

    int side_;
    double iconSize_;
    std::function<void()> tap_;
    QString tooltip_;
    char16_t icon_ = 0;
    Glyph glyph_;
    PaletteRole iconRole_ = PaletteRole::textPrimary;
    bool danger_ = false;
    bool selected_ = false;
    bool tapEnabled_ = true;
    QTimer tooltipTimer_;
};

// A button of the bar: 36 × 36, icon size 19. While busy it shows a 16-px progress spinner with a
// 2-px stroke in `accent` instead of its face; the spinner turns only while the button is visible
// and animations are enabled.
class BarButton : public ToolbarButton {
    Q_OBJECT

public:
    static constexpr int kSide = 36;
    static constexpr double kIconSize = 19;
    static constexpr double kSpinnerSize = 16;
    static constexpr int kSpinnerPeriodMs = 1400;

    BarButton(const PictavoPalette& palette, std::function<void()> onTap,
              QWidget* parent = nullptr);

    void setBusy(bool busy);
    bool isBusy() const { return busy_; }

    void setAnimationsEnabled(bool enabled) override;
    bool isAnimating() const override;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    void paintFace(QPainter& painter, const QRectF& box, const QColor& ink) const override;

private:
    void updateSpinner();

    bool busy_ = false;
    double spin_ = 0;  // 0..1 of one turn
    QVariantAnimation* spinner_ = nullptr;
};

// A button of the panels: 38 × 38, icon size 20.
class PanelButton : public ToolbarButton {
    Q_OBJECT

public:
    static constexpr int kSide = 38;
    static constexpr double kIconSize = 20;

    PanelButton(const PictavoPalette& palette, std::function<void()> onTap,
                QWidget* parent = nullptr)
        : ToolbarButton(palette, kSide, kIconSize, std::move(onTap), parent) {}
};

// A panel's section heading: the eyebrow style at 10 px, indented 2 px.
class PanelLabel : public ThemedWidget {
    Q_OBJECT

public:
    static constexpr double kTextSize = 10;
    static constexpr int kIndent = 2;

    PanelLabel(const PictavoPalette& palette, QString text, QWidget* parent = nullptr);

    QString text() const { return text_; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString text_;
};

}  // namespace pictavo

namespace pictavo {

// The bar's separator: a 24 × 1 px line in `hairline`.
class ToolbarSeparator : public ThemedWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 24;

    explicit ToolbarSeparator(const PictavoPalette& palette, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;
};

}  // namespace pictavo
