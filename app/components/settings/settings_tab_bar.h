#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "app/components/base/themed.h"

namespace pictavo {

class TabPill;

// A row of page pills 2 px apart; tapping one calls `onSelect` with its index, and the owner
// pushes the current page back with setCurrent.
class SettingsTabBar : public ThemedWidget {
    Q_OBJECT

public:
    SettingsTabBar(const PictavoPalette& palette, const std::vector<QString>& labels, int current,
                   std::function<void(int)> onSelect, QWidget* parent = nullptr);

    void setCurrent(int index);
    const std::vector<TabPill*>& pills() const { return pills_; }

    void setAnimationsEnabled(bool enabled) override;
    bool isAnimating() const override;

protected:
    void paletteChanged() override;

private:
    std::vector<TabPill*> pills_;
};

}  // namespace pictavo
