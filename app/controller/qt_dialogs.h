#pragma once

#include <QPointer>
#include <QWidget>

#include "app/controller/dialogs.h"
#include "app/theme/pictavo_palette.h"
#include "core/platform/global_shortcut_facility.h"

namespace pictavo {

// The program's dialogs, drawn inside its window.
class QtDialogs : public Dialogs {
public:
    // The shortcut recorder reads the keyboard through `shortcuts`, which outlives the dialogs.
    QtDialogs(QWidget& window, const GlobalShortcutFacility& shortcuts)
        : window_(&window), shortcuts_(shortcuts) {}

    void setPictavoPalette(const PictavoPalette& palette) { palette_ = palette; }

    Task<std::optional<bool>> shortcutUnavailable(std::string body) override;
    Task<void> signInComingSoon() override;
    Task<std::optional<RecordedHotKey>> recordHotKey() override;
    Task<std::optional<std::string>> askName(std::string current) override;
    Task<void> recordingFailed(std::string message) override;
    Task<std::optional<std::string>> askAnnotationText() override;
    void dismissAll() override;

private:
    QPointer<QWidget> window_;
    const GlobalShortcutFacility& shortcuts_;
    PictavoPalette palette_;
};

}  // namespace pictavo
