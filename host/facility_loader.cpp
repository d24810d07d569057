/*
 * Builds the Linux implementations and joins those that need each other: the tray backs up the
 * notifications, the X connection feeds the keyboard layout, and the recorder gets the messenger,
 * an engine and a window. Construction either completes or throws, so facilities() can hand out
 * the parts without further null checks.
 */
#include "host/facility_loader.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <stdexcept>

#include "app/services/keyboard_layout_service.h"
#include "host/app_id.h"
#include "host/linux/recorder_module_paths.h"
#include "host/linux/xkb_keyboard_layout.h"

namespace pictavo {

LinuxFacilities::LinuxFacilities(MainWindow& window)
    : window_(window),
      shortcuts_(X11GlobalShortcuts::create()),
      screenGrab_(X11ScreenGrab::create()),
      http_(scheduler_),
      fileDialogs_(window),
      // Where the desktop shows no notifications, the tray icon still can.
      notifications_(QStringLiteral(PICTAVO_APP_ID),
                     [this](const std::string& title, const std::string& body) {
                         // The callback reaches tray_ through this object, so the object has to
                         // stay at one address while notifications_ can still call it.
                         tray_.showMessage(title, body);
                     }),
      autostart_(QStringLiteral(PICTAVO_APP_ID), QCoreApplication::applicationFilePath()) {
    // Either create() may return null. Checking here, before the recorder is built, is what lets
    // facilities() dereference both pointers.
    if (!shortcuts_ || !screenGrab_) {
        throw std::runtime_error(
            "global shortcuts and screen grabs need an X11 display (also under XWayland)");
    }
    // Shortcut labels follow the keyboard layout the X server uses.
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        installKeyboardLayout(XkbKeyboardLayout::fromX11(x11->connection()));
    }
    recordingWindow_ = std::make_unique<X11RecordingWindow>(window);
    recordingEngine_ = std::make_unique<recorder::LoadedRecordingEngine>(
        recorderModulePaths(QCoreApplication::applicationDirPath()));
    // The recorder is made from the engine and the window, so both must exist first.
    recorder_ = std::make_unique<recorder::RecorderPlugin>(messenger_, *recordingEngine_,
                                                           *recordingWindow_);
}

Facilities LinuxFacilities::facilities() {
    // The values are matched by position, so their order must follow the one Facilities expects.
    Facilities facilities{window_,        tray_,        *shortcuts_, appearance_, directories_,
                          process_,       *screenGrab_, clipboard_,  http_,       fileDialogs_,
                          notifications_, autostart_,   scheduler_,  messenger_};
    facilities.recorderAvailable = recorder_ != nullptr;
    return facilities;
}

}  // namespace pictavo
