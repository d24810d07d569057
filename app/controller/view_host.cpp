/*
 * Builds the widget for the controller's current view and keeps it up to date. rebuild compares
 * the wanted view with the one last built: when they match, the standing screen only receives new
 * values, otherwise a new screen takes its place in the container. Screens are given their values
 * at construction and reach back through callbacks, which switch the view, start an operation or
 * open a dialog.
 */
#include <QPalette>
#include <QVBoxLayout>

#include "app/capture/capture_overlay.h"
#include "app/controller/app_controller.h"
#include "app/models/hotkey_preset.h"
#include "app/screens/about_screen.h"
#include "app/screens/help_screen.h"
#include "app/screens/home_screen.h"
#include "app/screens/preferences_screen.h"
#include "app/screens/profile_screen.h"
#include "app/screens/settings_screen.h"
#include "app/services/key_labels.h"

namespace pictavo {

void AppController::setPictavoPalette(const PictavoPalette& palette) {
    palette_ = palette;
    update();
}

void AppController::rebuild() {
    // Keeping the widget while the view is the same preserves what the screen itself holds, such
    // as the settings draft.
    if (screen_ && builtView_ == view_) {
        refreshScreen();
        return;
    }
    std::unique_ptr<QWidget> next = buildView();
    // Set before the screen joins the container, so that one built while the window is hidden does
    // not begin animating.
    setAnimationsEnabledIn(next.get(), windowVisible_);
    container_.layout()->addWidget(next.get());
    if (screen_) {
        // This only takes the widget out of the layout. It remains a child of the container and
        // would still be painted, hence the hide below.
        container_.layout()->removeWidget(screen_.get());
        // The old screen may be the one whose button asked for the change, still inside its
        // event handler: it goes once that has returned.
        QWidget* old = screen_.release();
        old->hide();
        old->deleteLater();
    }
    // screen_ was released above, so this assignment does not delete the old screen on the spot.
    screen_ = std::move(next);
    // Remembered so that the next rebuild for this view takes the refresh path.
    builtView_ = view_;
}

void AppController::refreshScreen() {
    // The casts find out which screen is standing, and at most one branch runs. A screen not named
    // here gets only the palette and the animation state.
    if (auto* home = dynamic_cast<HomeScreen*>(screen_.get())) {
        home->setShortcutLabel(shortcutLabel());
        home->setShortcutRegistered(hotKeyRegistered_);
    } else if (auto* preferences = dynamic_cast<PreferencesScreen*>(screen_.get())) {
        preferences->setSettings(settings_);
    } else if (auto* help = dynamic_cast<HelpScreen*>(screen_.get())) {
        help->setShortcutLabel(shortcutLabel());
    } else if (auto* profile = dynamic_cast<ProfileScreen*>(screen_.get())) {
        profile->setDisplayName(QString::fromStdString(settings_.displayName()));
    }
    // The settings screen keeps its own draft while it is open.
    applyPictavoPalette(screen_.get(), palette_);
    // Animations run only while the window shows; a hidden window must not wake the program.
    setAnimationsEnabledIn(screen_.get(), windowVisible_);
}

std::unique_ptr<QWidget> AppController::buildView() {
    switch (view_) {
        case View::home:
            return std::make_unique<HomeScreen>(
                palette_, shortcutLabel(), hotKeyRegistered_,
                HomeScreen::Actions{
                    .onCapture = [this] { captureRegion(); },
                    .onChangeShortcut = [this] { openSettings(); },
                    .onAbout = [this] { switchTo(View::about); },
                    .onProfile = [this] { switchTo(View::profile); },
                    .onQuit = [this] { start(quit()); },
                    .onMinimize = [this] { start(minimizeToTray()); },
                    .onRecord = {},
                });
        case View::capture:
            // buildCaptureScreen dereferences the image, so it is called only when there is one;
            // otherwise the capture view shares the black screen below.
            if (capturedImage_) {
                return buildCaptureScreen();
            }
            [[fallthrough]];
        case View::overlay:
        case View::recording: {
            // Nothing to show yet: plain black rather than a flash of the home screen.
            auto screen = std::make_unique<QWidget>();
            screen->setAutoFillBackground(true);
            QPalette black = screen->palette();
            black.setColor(QPalette::Window, Qt::black);
            screen->setPalette(black);
            return screen;
        }
        case View::settings:
        case View::preferences:
        case View::about:
        case View::help:
        case View::profile:
            return buildWindowScreen();
    }
    // Every view has a case above and there is no default, so a compiler can warn when a new view
    // is left out.
    return nullptr;
}

std::unique_ptr<QWidget> AppController::buildWindowScreen() {
    // Shared by several screens below. Each copies the handlers, which hold only the controller's
    // pointer and so outlast this call.
    const auto back = [this] { switchTo(View::home); };
    const auto save = [this](AppSettings next) { start(saveSettings(std::move(next))); };
    // Hands the task back instead of starting it, so the screen can wait for the recorded keys
    // itself.
    const auto recordHotKey = [this] { return deps_.dialogs.recordHotKey(); };
    switch (view_) {
        case View::preferences:
            return std::make_unique<PreferencesScreen>(
                palette_, settings_,
                PreferencesScreen::Actions{
                    .onSave = save, .onBack = back, .recordHotKey = recordHotKey});
        case View::settings:
            // Going back runs leaveSettings rather than the plain handler, because the theme
            // preview changes the theme of the running program before anything is saved.
            return std::make_unique<SettingsScreen>(
                palette_, settings_, recorderAvailable(),
                SettingsScreen::Actions{
                    .onSave = save,
                    .onBack = [this] { leaveSettings(); },
                    .onThemePreview = [this](ThemeMode mode) { applyTheme(mode); },
                    .recordHotKey = recordHotKey,
                    .pickFolder =
                        [this](std::string initial) {
                            return deps_.facilities.fileDialogs.pickFolder(std::move(initial));
                        },
                    .recordingPanel = nullptr});
        case View::about:
            return std::make_unique<AboutScreen>(
                palette_,
                AboutScreen::Actions{.onBack = back, .openUrl = [this](QString url) {
                                         deps_.facilities.process.openUrl(url.toStdString());
                                     }});
        case View::help:
            return std::make_unique<HelpScreen>(palette_, shortcutLabel(), back);
        case View::profile:
            return std::make_unique<ProfileScreen>(
                palette_, QString::fromStdString(settings_.displayName()),
                ProfileScreen::Actions{
                    .onRename = [this](std::string name) { start(renameProfile(std::move(name))); },
                    .onSignIn = [this] { start(deps_.dialogs.signInComingSoon()); },
                    .onBack = back},
                [this](std::string current) { return deps_.dialogs.askName(std::move(current)); });
        // Home, capture, overlay and recording are dealt with in buildView, which does not call
        // this function for them.
        default:
            return nullptr;
    }
}

QString AppController::shortcutLabel() const {
    // Worked out from the settings at each call, so a refresh after a save shows the new shortcut.
    return QString::fromStdString(resolveHotKeyLabel(settings_));
}

void AppController::leaveSettings() {
    // Undoes a theme preview; after "Save" the saved theme is already the current one.
    applyTheme(settings_.themeMode());
    switchTo(View::home);
}

std::unique_ptr<QWidget> AppController::buildCaptureScreen() {
    // The caller must have checked that capturedImage_ holds an image.
    CaptureOverlay::Inputs inputs{
        .image = *capturedImage_,
        .downscale = settings_.downscaleHiDpi(),
        .onClose = [this] { start(closeCapture()); },
    };
    // The overlay gets the services it sends its results to from here, while its messages come
    // back through showMessage.
    CaptureOverlay::Outputs outputs{
        .clipboard = deps_.clipboardService,
        .upload = deps_.uploadService,
        .fileDialogs = deps_.facilities.fileDialogs,
        .showMessage = [this](const std::string& message) { showMessage(message); },
    };
    return std::make_unique<CaptureOverlay>(palette_, std::move(inputs), std::move(outputs));
}

void AppController::showMessage(const std::string& message) {
    snackBar_.showMessage(message);
    // The window hides right after an output, so the message also goes to the desktop.
    deps_.facilities.notifications.notify("Pictavo", message);
}

}  // namespace pictavo
