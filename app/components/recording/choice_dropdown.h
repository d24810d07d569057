#pragma once

#include <functional>
#include <vector>

#include <QMenu>
#include <QPointer>
#include <QString>

#include "app/components/buttons/ink_button.h"
#include "app/theme/text_styles.h"

namespace pictavo {

// A drop-down that fills its row: the current entry's label on one line, cut with an ellipsis
// when the row is narrow, and an arrow at the right end; a click opens a menu of every entry.
// It keeps no choice of its own: `onChosen` gets the index and the owner shows what it stored
// through setCurrent. Without `onChosen`, or while disabled, it is dimmed and does not open.
class ChoiceDropdown : public InkButton {
    Q_OBJECT

public:
    static constexpr double kLabelSize = 13;
    static constexpr double kArrowSize = 18;
    static constexpr int kHeight = 36;

    ChoiceDropdown(const PictavoPalette& palette, std::vector<QString> labels,
                   std::function<void(std::size_t)> onChosen, QWidget* parent = nullptr);

    // New entries; the current one is clamped into them.
    void setLabels(std::vector<QString> labels);
    const std::vector<QString>& labels() const { return labels_; }
    void setCurrent(std::size_t index);
    std::size_t current() const { return current_; }
    QString currentLabel() const;
    // The pop-up while it is open, else null.
    QMenu* openMenu() const { return menu_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    QPainterPath inkShape() const override;
    QColor inkColor() const override;
    void paintEvent(QPaintEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    TextStyle labelStyle() const;
    void popUp();

    std::vector<QString> labels_;
    std::size_t current_ = 0;
    std::function<void(std::size_t)> onChosen_;
    QPointer<QMenu> menu_;
};

}  // namespace pictavo
