#pragma once

#include <QWidget>
#include <array>
#include <functional>

#include "app/components/base/look_component.h"
#include "app/models/app_settings.h"

namespace pictavo {

class GlassContainer;
class ThemeSegment;

// The theme mode as a glass pill of three equal segments, System, Light and Dark; the current one
// is filled with the brand gradient. A tap calls `onPick` with that segment's mode; the owner
// pushes the new mode back with setMode.
class ThemeSelector : public QWidget, public LookComponent {
    Q_OBJECT

public:
    ThemeSelector(const PictavoPalette& palette, ThemeMode mode,
                  std::function<void(ThemeMode)> onPick, QWidget* parent = nullptr);

    void setMode(ThemeMode mode);
    // The segment for a mode, in the order system, light, dark (for tests).
    ThemeSegment* segment(ThemeMode mode) const;

    void setPictavoPalette(const PictavoPalette& palette) override;
    const PictavoPalette& pictavoPalette() const override { return palette_; }
    void setAnimationsEnabled(bool enabled) override;
    bool isAnimating() const override;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    PictavoPalette palette_;
    GlassContainer* glass_ = nullptr;
    std::array<ThemeSegment*, 3> segments_{};
};

}  // namespace pictavo
