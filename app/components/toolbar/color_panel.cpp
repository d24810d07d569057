/*
 * Lays out the preset swatches in a grid with the custom button below, and marks which of them
 * stands for the current colour. A tap only reports the choice through a callback; the ring moves
 * when setColor brings the new value back.
 */
#include "app/components/toolbar/color_panel.h"

#include <algorithm>

#include "app/components/color_picker/custom_color_button.h"
#include "app/components/toolbar/color_swatch.h"

namespace pictavo {

// Compares all 32 bits, so a preset's colour with a different alpha does not count as a preset.
bool ColorPanel::isPreset(std::uint32_t color) {
    return std::find(kPresets.begin(), kPresets.end(), color) != kPresets.end();
}

ColorPanel::ColorPanel(const PictavoPalette& palette,
                       std::function<void(std::uint32_t)> chooseColor,
                       std::function<void()> pickCustom, std::uint32_t color, QWidget* parent)
    : GlassContainer(palette, Options{.radius = 18, .inset = QMargins(14, 14, 14, 14)}, parent),
      chooseColor_(std::move(chooseColor)),
      color_(color) {
    auto* content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    constexpr int step = ColorSwatch::kDiameter + kSpacing;
    for (std::size_t i = 0; i < kPresets.size(); ++i) {
        const std::uint32_t preset = kPresets[i];
        auto* swatch = new ColorSwatch(
            pictavoPalette(), preset,
            [this, preset] {
                if (chooseColor_) {
                    chooseColor_(preset);
                }
            },
            content);
        const int index = static_cast<int>(i);
        // Index 7 lands in column 2 of row 1, both counted from zero.
        swatch->move(index % kPerRow * step, index / kPerRow * step);
        swatches_[i] = swatch;
    }
    // Rounds up so that a partly filled last row still counts: 15 presets give 19 / 5 = 3 rows,
    // and 16 would give 4.
    const int rows = static_cast<int>((kPresets.size() + kPerRow - 1) / kPerRow);
    custom_ = new CustomColorButton(pictavoPalette(), std::move(pickCustom), content);
    custom_->move(0, rows * step);
    content->setFixedSize(kContentWidth, rows * step + custom_->height());
    setChild(content);
    refresh();
    // The toolbar reads the panel's size right after building it, so the size must be settled
    // here.
    resize(sizeHint());
}

void ColorPanel::setColor(std::uint32_t color) {
    if (color != color_) {
        color_ = color;
        refresh();
    }
}

void ColorPanel::refresh() {
    for (ColorSwatch* swatch : swatches_) {
        swatch->setCurrent(swatch->color() == color_);
    }
    custom_->setRinged(!isPreset(color_));
}

}  // namespace pictavo
