#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "app/components/base/look_component.h"

namespace pictavo {

class TabPill;

// A row of page pills 2 px apart; tapping one calls `onSelect` with its index, and the owner
// pushes the current page back with setCurrent.
class SettingsTabBar : public QWidget, public LookComponent {
    Q_OBJECT

public:
    SettingsTabBar(const PictavoPalette& palette, const std::vector<QString>& labels, int current,
                   std::function<void(int)> onSelect, QWidget* parent = nullptr);

    void setCurrent(int index);
    const std::vector<TabPill*>& pills() const { return pills_; }

    void setPictavoPalette(const PictavoPalette& palette) override;
    const PictavoPalette& pictavoPalette() const override { return palette_; }
    void setAnimationsEnabled(bool enabled) override;
    bool isAnimating() const override;

private:
    PictavoPalette palette_;
    std::vector<TabPill*> pills_;
};

}  // namespace pictavo
