#pragma once

#include <QWidget>
#include <utility>

#include "app/components/base/look_component.h"

namespace pictavo {

// The palette half of a look component, written once: `Base` is the Qt class the component
// extends (QWidget for the painted ones, QLabel or QLineEdit for the restyled standard controls).
// A new palette is stored, the component restyles what painting alone does not reach in
// paletteChanged(), and then repaints.
template <class Base>
class Themed : public Base, public LookComponent {
public:
    template <class... BaseArgs>
    explicit Themed(const PictavoPalette& palette, BaseArgs&&... baseArgs)
        : Base(std::forward<BaseArgs>(baseArgs)...), palette_(palette) {}

    // The theme walk pushes into every descendant, so an unchanged palette must cost nothing: no
    // restyle, no repaint.
    void setPictavoPalette(const PictavoPalette& palette) final {
        if (palette == palette_) {
            return;
        }
        palette_ = palette;
        paletteChanged();
        this->update();
    }
    const PictavoPalette& pictavoPalette() const final { return palette_; }

protected:
    // For what reads the palette outside paintEvent: children, style sheets, cached layers,
    // geometry that depends on text styles. Runs after the new palette is stored, before the
    // repaint.
    virtual void paletteChanged() {}

private:
    PictavoPalette palette_;
};

using ThemedWidget = Themed<QWidget>;

}  // namespace pictavo
