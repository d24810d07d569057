/*
 * Assembles the application from the platform facilities and keeps its theme current. The root
 * widget builds the services, hands them to the controller and shows the controller's widget as
 * its only content. Changes of the theme mode and of the system's appearance meet in
 * themeChanged(), which puts off the actual switch by half the animation. The entry coroutine
 * prepares the window before it creates and starts the root widget.
 */
#include "app/controller/pictavo_app.h"

#include <QLocale>
#include <QVBoxLayout>

#include "app/components/base/look_component.h"

namespace pictavo {

// Members are initialised in the header's order, not this list's: hostChannel_ has to stay
// declared before trayService_, which is built with it. The controller is made in the body, once
// the members it is given exist.
PictavoApp::PictavoApp(Facilities facilities)
    : facilities_(facilities),
      hostChannel_(facilities.messenger, "pictavo/host"),
      settingsService_(facilities.directories),
      trayService_(facilities.tray, hostChannel_),
      captureService_(facilities.screenGrab),
      clipboardService_(facilities.clipboard),
      uploadService_(facilities.http, facilities.process),
      recorderService_(facilities),
      dialogs_(*this, facilities.shortcuts),
      light_(buildAppTheme(Brightness::light)),
      dark_(buildAppTheme(Brightness::dark)) {
    controller_ = std::make_unique<AppController>(AppController::Dependencies{
        facilities_, settingsService_, trayService_, themeMode_, dialogs_, hostChannel_,
        captureService_, clipboardService_, uploadService_, recorderService_});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(&controller_->widget());
    setWindowTitle("Pictavo");
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    // Called directly, so the first theme is in place without the delay of a switch.
    showTheme(wantedBrightness());
    themeMode_.addListener([this](ThemeMode) { themeChanged(); });
    facilities_.appearance.setChangeHandler([this] {
        controller_->didChangePlatformBrightness();
        themeChanged();
    });
}

PictavoApp::~PictavoApp() {
    // The handler captures `this` and the appearance object outlives the application, so a later
    // change would otherwise call into a destroyed widget.
    facilities_.appearance.setChangeHandler({});
    // The controller's widget is a member of the controller, not a child to delete.
    layout()->removeWidget(&controller_->widget());
    controller_->widget().setParent(nullptr);
}

void PictavoApp::start() {
    controller_->start();
}

Brightness PictavoApp::wantedBrightness() const {
    switch (themeMode_.value()) {
        case ThemeMode::light:
            return Brightness::light;
        case ThemeMode::dark:
            return Brightness::dark;
        // Only this mode follows the platform; the other two ignore its preference.
        case ThemeMode::system:
            break;
    }
    return facilities_.appearance.prefersDark() ? Brightness::dark : Brightness::light;
}

void PictavoApp::themeChanged() {
    const Brightness wanted = wantedBrightness();
    // Compared with what is on screen, not with the last request. Going from light to dark and
    // back within 100 ms finds light still shown, so the pending switch is dropped and the palette
    // never changes.
    if (wanted == shown_) {
        themeSwitch_.cancel();  // switched back before the halfway point
        return;
    }
    themeSwitch_ =
        facilities_.scheduler.callAfter(kThemeSwitch / 2, [this, wanted] { showTheme(wanted); });
}

void PictavoApp::showTheme(Brightness brightness) {
    // Set here and not when the change is requested, since themeChanged() relies on it being the
    // brightness really shown.
    shown_ = brightness;
    const AppTheme& theme = brightness == Brightness::dark ? dark_ : light_;
    applyAppTheme(theme);
    dialogs_.setPictavoPalette(theme.palette);
    controller_->setPictavoPalette(theme.palette);
    applyPictavoPalette(this, theme.palette);
}

// `facilities` is taken by value, so the coroutine's own copy survives the waits below. The caller
// receives sole ownership of the application, already started.
Task<std::unique_ptr<PictavoApp>> runApp(Facilities facilities) {
    co_await facilities.shortcuts.unregisterAll();
    co_await facilities.window.ensureInitialized();
    // A named value: GCC 12 destroys an aggregate temporary in a co_await expression twice.
    WindowOptions options;
    options.titleBarStyle = TitleBarStyle::normal;
    options.windowButtonVisible = true;
    options.size = {480, 460};
    options.center = true;
    options.skipTaskbar = true;
    options.title = "Pictavo";
    co_await facilities.window.waitUntilReadyToShow(std::move(options), {});
    auto app = std::make_unique<PictavoApp>(facilities);
    app->start();
    co_return app;
}

}  // namespace pictavo
