#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/components/base/snack_bar.h"
#include "app/controller/dialogs.h"
#include "app/controller/theme_mode_notifier.h"
#include "app/controller/view.h"
#include "app/models/app_settings.h"
#include "app/services/capture_service.h"
#include "app/services/clipboard_service.h"
#include "app/services/settings_service.h"
#include "app/services/tray_service.h"
#include "app/services/upload_service.h"
#include "app/theme/pictavo_palette.h"
#include "core/async/scheduler.h"
#include "core/channel/method_channel.h"
#include "core/platform/facilities.h"

namespace pictavo {

// The spine of the application: owns the current view and so what fills the window, the
// settings in memory, the frozen screenshot of a capture and whether the window is shown. It
// drives the window, the tray and the global shortcut; screens only call its actions.
class AppController {
public:
    struct Dependencies {
        Facilities& facilities;
        SettingsService& settingsService;
        TrayService& trayService;
        ThemeModeNotifier& themeMode;
        Dialogs& dialogs;
        const MethodChannel& hostChannel;
        CaptureService& captureService;
        ClipboardService& clipboardService;
        UploadService& uploadService;
    };

    explicit AppController(Dependencies dependencies);
    ~AppController();
    AppController(const AppController&) = delete;
    AppController& operator=(const AppController&) = delete;

    // Registers the listeners and the instance channel and starts start-up without waiting.
    void initState();
    void dispose();

    // The widget that shows the current view's screen.
    QWidget& widget() { return container_; }

    View view() const { return view_; }
    const AppSettings& settings() const { return settings_; }
    bool windowVisible() const { return windowVisible_; }
    bool overlayChrome() const { return overlayChrome_; }
    bool hotKeyRegistered() const { return hotKeyRegistered_; }
    const std::vector<std::string>& unavailableHotKeys() const { return unavailableHotKeys_; }
    bool isBootstrapped() const { return bootstrapped_; }
    bool busy() const { return busy_; }
    bool hasCapturedImage() const { return capturedImage_.has_value(); }

    // Actions the screens are given.
    Task<void> saveSettings(AppSettings next);
    Task<void> renameProfile(std::string name);
    void didChangePlatformBrightness();
    // The palette of the current theme, handed to every screen.
    void setPictavoPalette(const PictavoPalette& palette);

private:
    Task<void> bootstrap();
    Task<void> openWindow(View view);
    Task<void> showWindow();
    Task<void> hideWindow();
    void openSettings();
    // With a recorder the full settings screen, which alone reaches the theme and the recording
    // options; without one the small preferences window.
    View settingsView() const { return recorderAvailable() ? View::settings : View::preferences; }
    void leaveSettings();
    Task<void> minimizeToTray();
    Task<void> onWindowClose();
    Task<void> quit();
    void applyTheme(ThemeMode mode);
    Task<void> showSignInComingSoon();
    Task<EncodableValue> onInstanceCall(MethodCall call);

    // Shortcut registration and its conflict dialog.
    Task<bool> registerHotKey();
    Task<void> warnHotKeyUnavailable();

    // The screenshot flow: freeze the screen, then show it in the overlay.
    void captureRegion() { start(captureRegion(false, false)); }
    Task<void> captureRegion(bool overlay, bool record);
    Task<void> hideForGrab();
    Task<void> showOverCapture();
    Task<void> closeCapture();
    bool recorderAvailable() const { return deps_.facilities.recorderAvailable; }
    Task<void> coverScreen();
    Task<void> prewarmOverlay();
    Task<void> restoreNormalWindowChrome();
    void discardCapture();
    void scheduleTrim();

    // Switches to a view without touching the window.
    void switchTo(View view);
    // Rebuilds the screen after fields changed.
    void update();
    void rebuild();
    // Pushes the current values into the screen already shown.
    void refreshScreen();
    std::unique_ptr<QWidget> buildView();
    std::unique_ptr<QWidget> buildCaptureScreen();
    std::unique_ptr<QWidget> buildWindowScreen();
    // The current shortcut as the screens show it.
    QString shortcutLabel() const;
    void showMessage(const std::string& message);
    // Starts an operation nobody waits for; its failure is reported, never fatal.
    static void start(Task<void> task) { std::move(task).detach(); }

    Dependencies deps_;
    QWidget container_;
    SnackBar snackBar_;
    std::unique_ptr<QWidget> screen_;
    View builtView_ = View::home;
    PictavoPalette palette_;

    View view_ = View::home;
    AppSettings settings_;
    std::optional<QImage> capturedImage_;
    bool busy_ = false;
    bool recordMode_ = false;
    bool windowVisible_ = false;
    bool overlayChrome_ = false;
    bool hotKeyRegistered_ = true;
    std::vector<std::string> unavailableHotKeys_;
    TimerHandle trimTimer_;
    bool mounted_ = true;
    bool bootstrapped_ = false;
    MethodChannel instanceChannel_;
};

}  // namespace pictavo
