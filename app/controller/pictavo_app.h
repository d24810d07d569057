#pragma once

#include <QWidget>
#include <memory>

#include "app/controller/app_controller.h"
#include "app/controller/qt_dialogs.h"
#include "app/controller/theme_mode_notifier.h"
#include "app/services/settings_service.h"
#include "app/services/tray_service.h"
#include "app/theme/app_theme.h"
#include "core/channel/method_channel.h"
#include "core/platform/facilities.h"

namespace pictavo {

// The root of the application: owns its services and the controller, and shows the
// controller's screen in the theme the theme mode asks for. A theme change is animated over
// 200 ms; the palette and the standard controls switch at the halfway point.
class PictavoApp : public QWidget {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kThemeSwitch{200};

    // Facilities is a set of references; the objects behind them outlive the application.
    explicit PictavoApp(Facilities facilities);
    ~PictavoApp() override;

    // Starts the controller (which starts up in the background).
    void start();

    AppController& controller() { return *controller_; }
    ThemeModeNotifier& themeMode() { return themeMode_; }
    // The brightness on screen now (it lags the mode by half the switch).
    Brightness shownBrightness() const { return shown_; }

private:
    Brightness wantedBrightness() const;
    void themeChanged();
    void showTheme(Brightness brightness);

    Facilities facilities_;
    MethodChannel hostChannel_;
    SettingsService settingsService_;
    TrayService trayService_;
    CaptureService captureService_;
    ClipboardService clipboardService_;
    UploadService uploadService_;
    RecorderService recorderService_;
    ThemeModeNotifier themeMode_;
    QtDialogs dialogs_;
    std::unique_ptr<AppController> controller_;
    const AppTheme light_;
    const AppTheme dark_;
    Brightness shown_ = Brightness::light;
    TimerHandle themeSwitch_;
};

// The application's entry: clears shortcuts left by an earlier run, prepares the window
// (480 × 460, centred, normal title bar, not in the task bar, titled "Pictavo"; not shown) and
// runs the root application, which the host then puts into its window.
Task<std::unique_ptr<PictavoApp>> runApp(Facilities facilities);

}  // namespace pictavo
