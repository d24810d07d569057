#pragma once

#include <functional>
#include <optional>

#include <QString>
#include <QWidget>

#include "app/theme/pictavo_palette.h"

namespace pictavo {

class HotKeyChip;
class IconButton;
class TextLinkButton;

// A recording shortcut's settings row: its label, the shortcut in a chip ("None" when there is
// none), then "Set" or "Change" to record one and a small cross that removes it. The row keeps
// no shortcut: it shows what setShortcut gives it and reports the taps.
class HotKeyRow : public QWidget {
    Q_OBJECT

public:
    HotKeyRow(const PictavoPalette& palette, const QString& label, std::function<void()> onRecord,
              std::function<void()> onClear, QWidget* parent = nullptr);

    // The shortcut's label, or none.
    void setShortcut(const std::optional<QString>& label);

    HotKeyChip* chip() const { return chip_; }
    // "Set" or "Change", whichever is shown.
    TextLinkButton* recordButton() const;
    IconButton* clearButton() const { return clear_; }

private:
    HotKeyChip* chip_ = nullptr;
    // Two buttons rather than one relabelled: the label changes inside the button's own tap
    // when the recorder answers at once.
    TextLinkButton* set_ = nullptr;
    TextLinkButton* change_ = nullptr;
    IconButton* clear_ = nullptr;
    std::function<void()> onClear_;
};

}  // namespace pictavo
