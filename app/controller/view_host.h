#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <optional>

#include "app/controller/view.h"
#include "app/controller/view_screen.h"
#include "app/theme/pictavo_palette.h"

namespace pictavo {

// Fills the window with the current view's screen. Each view has its own factory; showing the
// view already on screen refreshes that screen instead of building it again, so what the user
// is doing on it (focus, scroll position, a draft) survives a change of the values it shows.
class ViewHost {
public:
    using Factory = std::function<ViewScreen(const PictavoPalette& palette)>;

    ViewHost();
    ViewHost(const ViewHost&) = delete;
    ViewHost& operator=(const ViewHost&) = delete;

    void setFactory(View view, Factory factory);
    // Applied to the shown screen at the next show().
    void setPalette(const PictavoPalette& palette) { palette_ = palette; }
    const PictavoPalette& palette() const { return palette_; }

    // Builds `view`'s screen when another one (or none) is shown, else refreshes the shown one.
    // Animations run only while `animationsEnabled`: a hidden window must not wake the program.
    void show(View view, bool animationsEnabled);

    // The widget the screens are shown in.
    QWidget& widget() { return container_; }
    QWidget* screen() const { return shown_.widget.get(); }

private:
    ViewScreen build(View view) const;
    void replaceScreen(ViewScreen next);

    QWidget container_;
    std::array<Factory, kViewCount> factories_;
    PictavoPalette palette_;
    // After the container: the screen goes first, while its parent is still there.
    ViewScreen shown_;
    std::optional<View> shownView_;
};

}  // namespace pictavo
