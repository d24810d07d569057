/*
 * Builds a settings row from a label, a chip, two record links and a clear button, then switches
 * them between two states. Taps go straight to the owner's callbacks, and nothing changes on
 * screen until the owner calls setShortcut.
 */
#include "app/components/recording/hotkey_row.h"

#include <QHBoxLayout>

#include "app/components/buttons/icon_button.h"
#include "app/components/buttons/text_link_button.h"
#include "app/components/recording/control_row.h"
#include "app/components/recording/hotkey_chip.h"
#include "app/theme/icons.h"

namespace pictavo {
namespace {

TextLinkButton* recordLink(const PictavoPalette& palette, const QString& text,
                           const std::function<void()>& onRecord) {
    return new TextLinkButton(palette,
                              TextLinkButton::Options{.text = text,
                                                      .color = PaletteRole::accent,
                                                      .size = 12.5,
                                                      .weight = 600,
                                                      .paddingH = 10,
                                                      .paddingV = 6},
                              onRecord);
}

}  // namespace

HotKeyRow::HotKeyRow(const PictavoPalette& palette, const QString& label,
                     std::function<void()> onRecord, std::function<void()> onClear, QWidget* parent)
    : QWidget(parent), onClear_(std::move(onClear)) {
    QHBoxLayout* layout = controlRowLayout(palette, label, this);
    chip_ = new HotKeyChip(palette);
    // Both links get the same callback; they differ in text and in when they are visible.
    set_ = recordLink(palette, QStringLiteral("Set"), onRecord);
    change_ = recordLink(palette, QStringLiteral("Change"), onRecord);
    clear_ = new IconButton(palette, IconButton::Options{.icon = icons::close,
                                                         .iconSize = 18,
                                                         .color = PaletteRole::textMuted,
                                                         .tooltip = QStringLiteral("No shortcut"),
                                                         .diameter = 32});
    layout->addWidget(chip_, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    layout->addWidget(set_, 0, Qt::AlignVCenter);
    layout->addWidget(change_, 0, Qt::AlignVCenter);
    layout->addWidget(clear_, 0, Qt::AlignVCenter);
    // Runs last because it uses the chip and the three buttons made above. The row starts out as
    // having no shortcut.
    setShortcut(std::nullopt);
}

// With a label such as "F9" the chip shows it as set, "Change" is visible and the cross works.
// With none, the chip reads "None", "Set" takes the place of "Change" and the cross is disabled.
void HotKeyRow::setShortcut(const std::optional<QString>& label) {
    chip_->setText(label.value_or(QStringLiteral("None")), label.has_value());
    set_->setVisible(!label);
    change_->setVisible(label.has_value());
    clear_->setEnabled(label.has_value());
    // The tap handler is taken away along with the enabled state and given back from the stored
    // copy when there is a shortcut again.
    clear_->setOnTap(label ? onClear_ : nullptr);
}

TextLinkButton* HotKeyRow::recordButton() const {
    // isVisibleTo asks whether the link would show if the row did, so the answer holds even while
    // the row or its window is hidden; isVisible would be false then.
    return set_->isVisibleTo(this) ? set_ : change_;
}

}  // namespace pictavo
