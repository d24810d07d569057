#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "app/components/base/snack_bar.h"
#include "app/controller/app_state.h"
#include "app/controller/capture_flow.h"
#include "app/controller/dialogs.h"
#include "app/controller/instance_commands.h"
#include "app/controller/recording_flow.h"
#include "app/controller/save_folder_dialogs.h"
#include "app/controller/shortcut_registration.h"
#include "app/controller/theme_mode_notifier.h"
#include "app/controller/view_host.h"
#include "app/services/capture_service.h"
#include "app/services/clipboard_service.h"
#include "app/services/recorder_service.h"
#include "app/services/settings_service.h"
#include "app/services/tray_service.h"
#include "app/services/upload_service.h"
#include "app/theme/pictavo_palette.h"
#include "core/async/alive_guard.h"
#include "core/async/scheduler.h"
#include "core/channel/method_channel.h"
#include "core/platform/facilities.h"

namespace pictavo {

// The spine of the application: owns the current view and so what fills the window, the
// settings in memory, the frozen screenshot of a capture and whether the window is shown. It
// drives the window and the tray, and wires the flows (capture, shortcut registration) and the
// view host together; screens only call its actions.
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
        RecorderService& recorderService;
    };

    explicit AppController(Dependencies dependencies);
    // Lets go of the window, the tray and the instance channel and unregisters the shortcuts.
    ~AppController();
    AppController(const AppController&) = delete;
    AppController& operator=(const AppController&) = delete;

    // Registers the listeners and the instance channel and starts start-up without waiting.
    void start();

    // The widget that shows the current view's screen.
    QWidget& widget() { return viewHost_.widget(); }

    View view() const { return state_.view; }
    const AppSettings& settings() const { return state_.settings; }
    bool windowVisible() const { return state_.windowVisible; }
    bool overlayChrome() const { return state_.overlayChrome; }
    bool busy() const { return state_.busy; }
    bool hasCapturedImage() const { return state_.capturedImage.has_value(); }
    bool hotKeyRegistered() const { return shortcut_.registered(); }
    const std::vector<std::string>& unavailableHotKeys() const { return shortcut_.unavailable(); }
    bool isBootstrapped() const { return bootstrapped_; }
    bool recorderAvailable() const { return deps_.recorderService.isAvailable(); }

    // Actions the screens, the tray and the dialogs are given.
    Task<void> openWindow(View view);
    // Switches to a view without touching the window.
    void switchTo(View view);
    void openSettings();
    // With a recorder the full settings screen, which alone reaches the theme and the recording
    // options; without one the small preferences window.
    View settingsView() const { return recorderAvailable() ? View::settings : View::preferences; }
    // Back to home through the same window step as start-up, at home's size and centred again:
    // the settings windows are smaller or larger than home.
    void leaveSettings();
    void leavePreferences();
    // The shortcut recorder over the current view. The program's own shortcuts are let go while
    // it listens, so that the combination in use now can be recorded too, and held again when it
    // closes; a window too small for the dialog grows while it is open.
    Task<std::optional<RecordedHotKey>> recordHotKey();
    Task<void> saveSettings(AppSettings next);
    Task<void> renameProfile(std::string name);
    // Shows `next` at once and writes it. When it cannot be written the settings really stored
    // are shown again and the user is told why.
    Task<void> storeSettings(AppSettings next);
    void applyTheme(ThemeMode mode);
    // Whether the desktop starts Pictavo when the user logs in, as it holds it now.
    bool startsAtLogin() const { return deps_.facilities.autostart.enabled(); }
    // Asks the desktop to start Pictavo at login, or not; the user is told when that fails.
    // Answers whether it starts Pictavo afterwards.
    bool setStartAtLogin(bool enabled);
    Task<void> minimizeToTray();
    // Ends the program; a running recording is stopped and its file finished first.
    Task<void> quit();
    void showMessage(const std::string& message);
    // In the window while it is shown, else on the desktop.
    void tell(const std::string& message);
    void didChangePlatformBrightness();
    // The palette of the current theme, handed to every screen.
    void setPictavoPalette(const PictavoPalette& palette);

    // The flows, which reach the shared state and the window steps below through the
    // controller.
    CaptureFlow& capture() { return capture_; }
    RecordingFlow& recording() { return recording_; }
    ShortcutRegistration& shortcut() { return shortcut_; }
    AppState& state() { return state_; }
    const AppState& state() const { return state_; }
    const Dependencies& dependencies() const { return deps_; }
    // The file dialogs a capture saves through.
    FileDialogFacility& captureFileDialogs() { return captureFileDialogs_; }
    Task<void> showWindow();
    Task<void> hideWindow();
    // Shows the current values: a new screen when the view changed, else the shown one refreshed.
    void update();

private:
    Task<void> bootstrap();
    Task<void> onWindowClose();
    Task<void> showSignInComingSoon();
    void scheduleTrim();
    Task<void> releaseCaptureBuffers();
    void tellAboutUnreadableSettings();
    // Makes `settings` the ones in force: on screen and in the theme.
    void showSettings(AppSettings settings);

    Dependencies deps_;
    AppState state_;
    // What the settings file holds as far as this run knows: what was loaded or last written.
    AppSettings storedSettings_;
    ViewHost viewHost_;
    SnackBar snackBar_;
    SaveFolderDialogs captureFileDialogs_;
    CaptureFlow capture_;
    RecordingFlow recording_;
    ShortcutRegistration shortcut_;
    TimerHandle trimTimer_;
    TimerHandle releaseTimer_;
    bool bootstrapped_ = false;
    InstanceCommands instanceCommands_;
    MethodChannel instanceChannel_;
    AliveGuard alive_;
};

}  // namespace pictavo
