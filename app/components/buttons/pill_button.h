#pragma once

#include <functional>
#include <optional>

#include <QImage>
#include <QMargins>
#include <QString>

#include "app/components/buttons/ink_button.h"
#include "app/components/glass/backdrop.h"
#include "app/theme/text_styles.h"

namespace pictavo {

// A stadium-shaped button with an optional leading icon and a label.
//
// The filled variant casts a soft brand shadow well beyond the pill (offset 14 down, blur 34), so
// the widget is larger than the pill by shadowMargins(): place it with setPillGeometry() (or
// place the widget and read pillRect()), and keep it below the siblings whose area the shadow
// reaches (lower()). Presses outside the pill pass on to the parent.
class PillButton : public InkButton {
    Q_OBJECT

public:
    struct Options {
        QString labelText;
        std::optional<char16_t> icon;
        bool compact = false;
        bool glass = false;
    };

    PillButton(const PictavoPalette& palette, Options options,
               std::function<void()> onTap = nullptr, QWidget* parent = nullptr);

    const Options& options() const { return options_; }
    void setLabelText(const QString& text);
    void setIcon(std::optional<char16_t> icon);

    // The pill alone (content plus inner spacing).
    QSize pillSize() const;
    // Where the pill lies in the widget.
    QRect pillRect() const;
    // Room around the pill for the filled variant's shadow (zero for glass).
    QMargins shadowMargins() const;
    // Places the widget so that the pill covers `pill` (in parent coordinates).
    void setPillGeometry(const QRect& pill);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Sizes by `compact`, exactly as designed.
    struct Metrics {
        int paddingH;
        int paddingV;
        double iconSize;
        double labelSize;
    };
    static Metrics metricsFor(bool compact);
    static constexpr QRgb kShadowColor = 0x991F97B0;
    static constexpr double kShadowBlur = 34;
    static constexpr double kShadowSpread = -10;
    static constexpr double kShadowOffsetY = 14;

protected:
    QPainterPath inkShape() const override;
    QColor inkColor() const override;
    void paintEvent(QPaintEvent* e) override;

private:
    QColor foreground() const;
    TextStyle labelStyle() const;
    void relayout();

    Options options_;
    BackdropCache backdrop_;
    QImage shadow_;
    QSize shadowFor_;
};

}  // namespace pictavo
