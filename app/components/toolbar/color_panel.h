#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include "app/components/glass/glass_container.h"

namespace pictavo {

class ColorSwatch;
class CustomColorButton;

// The toolbar's pop-out for colours: fifteen preset swatches, five to a row, and "Custom…", which
// asks for any colour. The swatch of the current colour is ringed; when the current colour is none
// of the presets, the "Custom…" disc is ringed instead.
class ColorPanel : public GlassContainer {
    Q_OBJECT

public:
    static constexpr std::array<std::uint32_t, 15> kPresets{
        0xFFFFFFFF, 0xFFFF1F1F, 0xFFFFDD33, 0xFF7FC97F, 0xFF2E8BFF,
        0xFFB57CFF, 0xFFFF3FD1, 0xFFFF8C00, 0xFF3FD42B, 0xFF4FD8E8,
        0xFF3A3A3A, 0xFF7A0000, 0xFF7A4A0F, 0xFF0E6E2E, 0xFF1748C2};
    static constexpr int kContentWidth = 170;
    static constexpr int kPerRow = 5;
    static constexpr int kSpacing = 10;

    static bool isPreset(std::uint32_t color);

    // `pickCustom` runs when "Custom…" is tapped.
    ColorPanel(const PictavoPalette& palette, std::function<void(std::uint32_t)> chooseColor,
               std::function<void()> pickCustom, std::uint32_t color, QWidget* parent = nullptr);

    void setColor(std::uint32_t color);
    std::uint32_t color() const { return color_; }

    ColorSwatch* swatch(std::size_t index) const { return swatches_.at(index); }
    CustomColorButton* customButton() const { return custom_; }

private:
    void refresh();

    std::function<void(std::uint32_t)> chooseColor_;
    std::uint32_t color_;
    std::array<ColorSwatch*, kPresets.size()> swatches_{};
    CustomColorButton* custom_ = nullptr;
};

}  // namespace pictavo
