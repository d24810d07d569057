/*
 * Keeps one child screen in step with the current view. rebuild() compares the view with the one
 * last built: the same view has its existing widget refreshed in place, a different one gets a new
 * widget from buildView() that takes the old one's place in the container's layout. The home and
 * capture screens report back through callbacks that capture this object, so they must not fire
 * after it is gone.
 */
#include <QPalette>
#include <QVBoxLayout>

#include "app/app/orbelle_home_state.h"
#include "app/components/liquid_background.h"
#include "app/models/hotkey_preset.h"
#include "app/screens/home_screen.h"
#include "app/screens/vantle_capture_screen.h"

namespace pictavo {

void OrbelleHomeState::setPictavoPalette(const PictavoPalette& palette) {
    palette_ = palette;
    update();
}

void OrbelleHomeState::rebuild() {
    if (screen_ && builtView_ == view_) {
        refreshScreen();
        return;
    }
    std::unique_ptr<QWidget> next = buildView();
    // refreshScreen() does not run on this path, so a screen built while the window is hidden has
    // its animations stopped here.
    setAnimationsEnabledIn(next.get(), windowVisible_);
    container_.layout()->addWidget(next.get());
    if (screen_) {
        container_.layout()->removeWidget(screen_.get());
    }
    // The assignment deletes the previous widget. builtView_ has to change with it, or the next
    // rebuild() would compare against the wrong view.
    screen_ = std::move(next);
    builtView_ = view_;
}

void OrbelleHomeState::refreshScreen() {
    // The cast gives null for a screen of another type, which then gets just the palette and the
    // animation state.
    if (auto* home = dynamic_cast<HomeScreen*>(screen_.get())) {
        home->setShortcutLabel(QString::fromStdString(resolveHotKeyLabel(settings_)));
        home->setShortcutRegistered(hotKeyRegistered_);
    }
    applyPictavoPalette(screen_.get(), palette_);
    // Animations run only while the window shows; a hidden window must not wake the program.
    setAnimationsEnabledIn(screen_.get(), windowVisible_);
}

std::unique_ptr<QWidget> OrbelleHomeState::buildView() {
    switch (view_) {
        case View::home:
            return std::make_unique<HomeScreen>(
                palette_, QString::fromStdString(resolveHotKeyLabel(settings_)), hotKeyRegistered_,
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
            // buildCaptureScreen() dereferences the image, so it may be called only when there is
            // one; otherwise this case shares the black widget below.
            if (capturedImage_) {
                return buildCaptureScreen();
            }
            [[fallthrough]];
        case View::overlay:
        case View::recording: {
            // Nothing to show yet: plain black rather than a flash of the home screen.
            auto screen = std::make_unique<QWidget>();
            // A plain child widget does not fill its own background, so without this the black
            // palette would not be painted.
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
            break;
    }
    // The window screens share the liquid background; their content is built by their own
    // screens as they arrive.
    return std::make_unique<LiquidBackground>(palette_);
}

std::unique_ptr<QWidget> OrbelleHomeState::buildCaptureScreen() {
    VantleCaptureScreen::Inputs inputs{
        .image = *capturedImage_,
        .downscale = settings_.downscaleRetina(),
        .onClose = [this] { start(closeCapture()); },
    };
    VantleCaptureScreen::Outputs outputs{
        .clipboard = deps_.clipboardService,
        .upload = deps_.uploadService,
        .fileDialogs = deps_.facilities.fileDialogs,
        .showMessage = [this](const std::string& message) { showMessage(message); },
    };
    return std::make_unique<VantleCaptureScreen>(palette_, std::move(inputs), std::move(outputs));
}

void OrbelleHomeState::showMessage(const std::string& message) {
    snackBar_.showMessage(message);
    // The window hides right after an output, so the message also goes to the desktop.
    deps_.facilities.notifications.notify("Pictavo", message);
}

}  // namespace pictavo
