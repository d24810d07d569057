/*
 * Builds one pill per label and reports a tap to the owner as the pill's index. The tap itself
 * does not move the selection; setCurrent does. Palette and animation settings are passed on to
 * each pill.
 */
#include "app/components/settings/settings_tab_bar.h"

#include <algorithm>

#include <QHBoxLayout>

#include "app/components/settings/tab_pill.h"

namespace pictavo {

SettingsTabBar::SettingsTabBar(const PictavoPalette& palette, const std::vector<QString>& labels,
                               int current, std::function<void(int)> onSelect, QWidget* parent)
    : ThemedWidget(palette, parent) {
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (int i = 0; i < static_cast<int>(labels.size()); ++i) {
        // The callback is captured by value, because the constructor's parameter is gone by the
        // time a pill is tapped.
        auto* pill = new TabPill(pictavoPalette(), labels[i], i == current, [onSelect, i] {
            if (onSelect) {
                onSelect(i);
            }
        });
        layout->addWidget(pill, 0, Qt::AlignVCenter);
        pills_.push_back(pill);
    }
    // Takes the spare width, so the pills stay packed at the start.
    layout->addStretch(1);
}

void SettingsTabBar::setCurrent(int index) {
    // Visits each pill, so the old one is cleared as the new one is set; an index such as -1
    // leaves none selected.
    for (int i = 0; i < static_cast<int>(pills_.size()); ++i) {
        pills_[i]->setSelected(i == index);
    }
}

void SettingsTabBar::paletteChanged() {
    for (TabPill* pill : pills_) {
        pill->setPictavoPalette(pictavoPalette());
    }
}

void SettingsTabBar::setAnimationsEnabled(bool enabled) {
    for (TabPill* pill : pills_) {
        pill->setAnimationsEnabled(enabled);
    }
}

bool SettingsTabBar::isAnimating() const {
    return std::any_of(pills_.begin(), pills_.end(),
                       [](const TabPill* pill) { return pill->isAnimating(); });
}

}  // namespace pictavo
