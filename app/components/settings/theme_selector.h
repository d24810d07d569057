#pragma once

#include <QWidget>
#include <array>
#include <functional>

#include "app/components/base/themed.h"
#include "app/models/app_settings.h"

namespace pictavo {

class GlassContainer;
class ThemeSegment;

// The theme mode as a glass pill of three equal segments, System, Light and Dark; the current one
// is filled with the brand gradient. A tap calls `onPick` with that segment's mode; the owner
// pushes the new mode back with setMode.
class ThemeSelector : public ThemedWidget {
    Q_OBJECT

public:
    ThemeSelector(const PictavoPalette& palette, ThemeMode mode,
                  std::function<void(ThemeMode)> onPick, QWidget* parent = nullptr);

    void setMode(ThemeMode mode);
    // The segment for a mode, in the order system, light, dark (for tests).
    ThemeSegment* segment(ThemeMode mode) const;

    void setAnimationsEnabled(bool enabled) override;
    bool isAnimating() const override;

    QSize sizeHint() const override;

protected:
    void paletteChanged() override;
    void resizeEvent(QResizeEvent* e) override;

private:
    GlassContainer* glass_ = nullptr;
    std::array<ThemeSegment*, 3> segments_{};
};

}  // namespace pictavo
