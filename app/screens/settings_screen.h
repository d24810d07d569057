#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/components/recording/recording_settings_panel.h"
#include "app/models/app_settings.h"
#include "app/models/recorded_hotkey.h"
#include "app/screens/back_screen.h"
#include "app/screens/start_at_login.h"
#include "core/async/task.h"

class QLabel;
class QScrollArea;

namespace pictavo {

class PillButton;
class SettingsRow;
class SettingsTabBar;
class TextLinkButton;
class ThemeSelector;
class ToggleSwitch;

// The tabbed settings window. It edits a draft copy of the settings, page by page, and hands the
// whole draft to `onSave` when "Save" is pressed. A theme picked here is shown at once through
// `onThemePreview`; leaving by the back button drops the draft (the owner restores the theme).
class SettingsScreen : public BackScreen {
    Q_OBJECT

public:
    enum class Tab { general, afterCapture, saveFolder, recording };

    struct Actions {
        std::function<void(AppSettings)> onSave;
        std::function<void()> onBack;
        std::function<void(ThemeMode)> onThemePreview;
        // Opens the shortcut recorder; none when it was cancelled.
        std::function<Task<std::optional<RecordedHotKey>>()> recordHotKey;
        // Opens the folder picker at `initial`; none when it was dismissed.
        std::function<Task<std::optional<std::string>>(std::string initial)> pickFolder;
        // What the recording options need from outside; the recording page is listed only with
        // a recorder and these.
        std::optional<RecordingSettingsPanel::Services> recording;
        // Applied at once, not on "Save": it is the desktop's, not part of the draft.
        StartAtLogin startAtLogin = {};
    };

    SettingsScreen(const PictavoPalette& palette, AppSettings settings, bool recordingAvailable,
                   Actions actions, QWidget* parent = nullptr);
    ~SettingsScreen() override;

    const AppSettings& draft() const { return draft_; }
    Tab tab() const { return tab_; }
    // The pages listed, in order, and their labels.
    const std::vector<Tab>& tabs() const { return tabs_; }
    static QString tabLabel(Tab tab);
    void selectTab(Tab tab);

    // The parts, for tests.
    SettingsTabBar* tabBar() const { return tabBar_; }
    PillButton* saveButton() const { return save_; }
    ThemeSelector* themeSelector() const { return general_.theme; }
    SettingsRow* presetRow(const std::string& id) const;
    SettingsRow* customRow() const { return general_.custom; }
    QLabel* customLabel() const { return general_.customLabel; }
    TextLinkButton* customButton() const { return general_.customButton; }
    ToggleSwitch* downscaleSwitch() const { return general_.downscale; }
    ToggleSwitch* startAtLoginSwitch() const { return general_.startAtLogin; }
    ToggleSwitch* autoCopySwitch() const { return afterCapture_.autoCopy; }
    ToggleSwitch* autoUploadSwitch() const { return afterCapture_.autoUpload; }
    SettingsRow* folderRow() const { return saveFolder_.row; }
    RecordingSettingsPanel* recordingPanel() const { return recordingPanel_; }
    QWidget* page() const { return pageOf(tab_); }
    QScrollArea* scroller() const { return scroller_; }

    QSize sizeHint() const override { return QSize(720, 640); }

protected:
    void layoutBody() override;

private:
    QWidget* pageOf(Tab tab) const;
    struct GeneralPage {
        QWidget* page = nullptr;
        ThemeSelector* theme = nullptr;
        std::vector<std::pair<std::string, SettingsRow*>> presets;
        SettingsRow* custom = nullptr;
        QLabel* customLabel = nullptr;
        TextLinkButton* customButton = nullptr;
        ToggleSwitch* downscale = nullptr;
        ToggleSwitch* startAtLogin = nullptr;
    };
    struct AfterCapturePage {
        QWidget* page = nullptr;
        ToggleSwitch* autoCopy = nullptr;
        ToggleSwitch* autoUpload = nullptr;
    };
    struct SaveFolderPage {
        QWidget* page = nullptr;
        SettingsRow* row = nullptr;
    };

    void setDraft(AppSettings draft);
    void save();
    void pickTheme(ThemeMode mode);
    Task<void> pickSaveDirectory();
    Task<void> recordCustomHotKey();

    QWidget* generalTab();
    QWidget* startupSection();
    QWidget* afterCaptureTab();
    QWidget* saveFolderTab();
    QWidget* recordingTab();
    void refreshGeneral();
    void refreshCustomRow();
    void refreshAfterCapture();
    void refreshSaveFolder();

    AppSettings draft_;
    Tab tab_ = Tab::general;
    std::vector<Tab> tabs_;
    Actions actions_;
    SettingsTabBar* tabBar_ = nullptr;
    PillButton* save_ = nullptr;
    QScrollArea* scroller_ = nullptr;
    QWidget* pages_ = nullptr;
    GeneralPage general_;
    AfterCapturePage afterCapture_;
    SaveFolderPage saveFolder_;
    RecordingSettingsPanel* recordingPanel_ = nullptr;
    // Cleared when the screen goes, so a dialog that closes later changes nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace pictavo
