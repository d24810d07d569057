#pragma once

#include <functional>
#include <optional>
#include <vector>

#include <QMarginsF>
#include <QMenu>
#include <QPointer>
#include <QString>

#include "app/components/buttons/ink_button.h"
#include "app/theme/text_styles.h"

namespace pictavo {

// A compact button that shows the current choice and a drop-down arrow; a click opens a pop-up
// menu of the choices at the button. Choosing one calls `onChosen` with its index; dismissing the
// menu changes nothing. The button keeps no value: the owner shows the new label once it has
// stored the choice.
class DropdownButton : public InkButton {
    Q_OBJECT

public:
    static constexpr double kInnerMargin = 8;
    static constexpr double kLabelSize = 13;
    static constexpr double kArrowSize = 18;
    static constexpr int kEntryHeight = 48;
    static constexpr double kIconSize = 18;
    static constexpr double kIconGap = 6;

    // What the button shows around its label: an icon before it in `accent` (the quick overlay's
    // menus), and the margins.
    struct Look {
        std::optional<char16_t> icon{};
        QMarginsF margins{kInnerMargin, kInnerMargin, kInnerMargin, kInnerMargin};
    };

    DropdownButton(const PictavoPalette& palette, QString tooltip, std::vector<QString> choices,
                   std::function<void(std::size_t)> onChosen, QWidget* parent = nullptr);
    DropdownButton(const PictavoPalette& palette, QString tooltip, std::vector<QString> choices,
                   std::function<void(std::size_t)> onChosen, Look look, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    QString label() const { return label_; }
    const std::vector<QString>& choices() const { return choices_; }
    const Look& look() const { return look_; }
    // The pop-up while it is open, else null.
    QMenu* openMenu() const { return menu_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    QPainterPath inkShape() const override;
    QColor inkColor() const override;
    void paintEvent(QPaintEvent* e) override;

private:
    TextStyle labelStyle() const;
    // Where the label starts: after the margin and the icon with its gap.
    double labelLeft() const;
    void popUp();

    std::vector<QString> choices_;
    std::function<void(std::size_t)> onChosen_;
    Look look_;
    QString label_;
    QPointer<QMenu> menu_;
};

}  // namespace pictavo
