#pragma once

#include <functional>
#include <optional>

#include <QMargins>
#include <QString>

#include "app/components/buttons/ink_button.h"
#include "app/theme/text_styles.h"

namespace pictavo {

// The theme's filled button: a flat stadium in `brandPrimary` (no shadow) with an optional
// leading icon (from the icon font, or painted by `glyph`), 8 px before the label. The label and
// icon are white in the light variant and `brandInk` in the dark one, unless the button brings
// colours of its own (a red "Record", say). The widget is exactly the pill: its size hint is the
// content plus `padding`.
class FilledButton : public InkButton {
    Q_OBJECT

public:
    // Paints a leading icon in `box` with `ink`, for icons the font has only in outline.
    using Glyph = std::function<void(QPainter& painter, const QRectF& box, const QColor& ink)>;

    struct Options {
        QString labelText;
        std::optional<char16_t> icon{};
        Glyph glyph{};
        double iconSize = 18;
        double labelSize = 14;
        QMargins padding{24, 10, 24, 10};
        std::optional<QRgb> background{};
        std::optional<QRgb> foreground{};
    };

    static constexpr double kIconGap = 8;

    FilledButton(const PictavoPalette& palette, Options options,
                 std::function<void()> onTap = nullptr, QWidget* parent = nullptr);

    const Options& options() const { return options_; }
    QColor background() const;
    QColor foreground() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    QPainterPath inkShape() const override;
    QColor inkColor() const override;
    void paintEvent(QPaintEvent* e) override;

private:
    TextStyle labelStyle() const;
    bool hasIcon() const { return options_.icon || options_.glyph; }

    Options options_;
};

}  // namespace pictavo
