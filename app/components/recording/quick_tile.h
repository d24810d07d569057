#pragma once

#include <functional>
#include <optional>

#include <QColor>
#include <QString>

#include "app/components/buttons/ink_button.h"
#include "app/theme/text_styles.h"

namespace pictavo {

// One of the quick overlay's large actions: a rounded box with a big icon and a caption under it
// (and a line of small print under that, when given), all of it one button.
class QuickTile : public InkButton {
    Q_OBJECT

public:
    // Paints the icon in `box` with `ink`, for icons the font has only in outline.
    using Glyph = std::function<void(QPainter& painter, const QRectF& box, const QColor& ink)>;

    struct Options {
        char16_t icon = 0;
        Glyph glyph{};
        QString caption;
        // A colour of its own that means the same in both themes; else `accent`.
        std::optional<QColor> iconColor{};
        std::optional<QString> subtitle{};
    };

    static constexpr int kWidth = 116;
    static constexpr int kHeight = 124;
    static constexpr double kRadius = 18;
    static constexpr double kIconSize = 34;
    static constexpr double kCaptionGap = 10;
    static constexpr double kSubtitleGap = 3;

    QuickTile(const PictavoPalette& palette, Options options, std::function<void()> onTap,
              QWidget* parent = nullptr);

    const Options& options() const { return options_; }
    QColor iconColor() const;
    // The owner shows a new shortcut here without building the tile again.
    void setSubtitle(std::optional<QString> subtitle);

    TextStyle captionStyle() const;
    TextStyle subtitleStyle() const;

protected:
    QPainterPath inkShape() const override;
    QColor inkColor() const override;
    void paintEvent(QPaintEvent* e) override;

private:
    Options options_;
};

}  // namespace pictavo
