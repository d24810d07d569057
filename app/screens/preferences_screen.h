#pragma once

#include <QWidget>
#include <functional>
#include <optional>

#include "app/models/app_settings.h"
#include "app/models/recorded_hotkey.h"
#include "app/screens/back_screen.h"
#include "app/screens/start_at_login.h"
#include "core/async/task.h"

namespace pictavo {

class GlassContainer;
class IconButton;
class ShortcutField;
class ToggleSwitch;

// The small preferences window: the capture shortcut (recorded by pressing it, or cleared), the
// downscaling of high-density captures and whether Pictavo starts at login. Every change is
// handed to `onSave` (or, for the start at login, to its change) at once; the screen keeps
// nothing and shows the settings it is given.
class PreferencesScreen : public BackScreen {
    Q_OBJECT

public:
    struct Actions {
        std::function<void(AppSettings)> onSave;
        std::function<void()> onBack;
        // Opens the shortcut recorder; none when it was cancelled.
        std::function<Task<std::optional<RecordedHotKey>>()> recordHotKey;
        StartAtLogin startAtLogin = {};
    };

    PreferencesScreen(const PictavoPalette& palette, AppSettings settings, Actions actions,
                      QWidget* parent = nullptr);
    ~PreferencesScreen() override;

    void setSettings(AppSettings settings);
    const AppSettings& settings() const { return settings_; }

    // The parts, for tests.
    ShortcutField* shortcutField() const { return field_; }
    IconButton* clearButton() const { return clear_; }
    ToggleSwitch* downscaleSwitch() const { return downscale_; }
    ToggleSwitch* startAtLoginSwitch() const { return startAtLogin_; }
    GlassContainer* card() const { return card_; }

    QSize sizeHint() const override { return QSize(460, 250); }

protected:
    void layoutBody() override;

private:
    Task<void> record();
    void rebuildField();

    AppSettings settings_;
    Actions actions_;
    GlassContainer* card_ = nullptr;
    QWidget* fieldSlot_ = nullptr;
    ShortcutField* field_ = nullptr;
    IconButton* clear_ = nullptr;
    ToggleSwitch* downscale_ = nullptr;
    ToggleSwitch* startAtLogin_ = nullptr;
    // Cleared when the screen goes, so a recording that ends later does nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace pictavo
