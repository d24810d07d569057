#pragma once

#include "app/theme/pictavo_palette.h"

#include <QSize>

class QWidget;

namespace pictavo {

// What every look component and screen offers its owner: a palette to paint with (pushed
// in again whenever the theme changes; the component repaints at once) and a switch for its
// animations. With animations off no timer or animation of the component runs; a hidden component
// stops its animations by itself. Widgets take the palette half from Themed (themed.h).
class LookComponent {
public:
    virtual ~LookComponent() = default;

    virtual void setPictavoPalette(const PictavoPalette& palette) = 0;
    virtual const PictavoPalette& pictavoPalette() const = 0;
    // Components without animations ignore it.
    virtual void setAnimationsEnabled(bool enabled) { (void)enabled; }
    // True while an animation of the component is running.
    virtual bool isAnimating() const { return false; }
};

// The size a layout would give `widget`: its size hint within its minimum and maximum sizes (a
// fixed-size widget without a hint gets its fixed size).
QSize effectiveSizeHint(const QWidget* widget);

// Pushes `palette` into `root` and every descendant widget that is a LookComponent.
void applyPictavoPalette(QWidget* root, const PictavoPalette& palette);
// Switches the animations of `root` and every descendant LookComponent.
void setAnimationsEnabledIn(QWidget* root, bool enabled);
// True when `root` or a descendant LookComponent is animating.
bool anyAnimating(const QWidget* root);

}  // namespace pictavo
