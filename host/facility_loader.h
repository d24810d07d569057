#pragma once

#include <memory>

#include "core/async/qt_scheduler.h"
#include "core/channel/local_messenger.h"
#include "core/platform/facilities.h"
#include "host/linux/dbus_notifications.h"
#include "host/linux/portal_appearance.h"
#include "host/linux/qt_clipboard.h"
#include "host/linux/qt_file_dialogs.h"
#include "host/linux/qt_http_client.h"
#include "host/linux/qt_process_facility.h"
#include "host/linux/qt_tray_facility.h"
#include "host/linux/qt_window_facility.h"
#include "host/linux/x11_global_shortcuts.h"
#include "host/linux/x11_recording_window.h"
#include "host/linux/x11_screen_grab.h"
#include "host/linux/xdg_autostart.h"
#include "host/linux/xdg_user_directories.h"
#include "host/main_window.h"
#include "recorder/plugin/loaded_recording_engine.h"
#include "recorder/plugin/recorder_plugin.h"

namespace pictavo {

// The implementations of every facility this program runs with, chosen in one place.
class LinuxFacilities {
public:
    // Throws std::runtime_error when the display offers no way to hold global shortcuts or to
    // read the screen.
    explicit LinuxFacilities(MainWindow& window);

    Facilities facilities();
    QtTrayFacility& tray() { return tray_; }
    BinaryMessenger& messenger() { return messenger_; }

private:
    QtScheduler scheduler_;
    LocalMessenger messenger_;
    QtWindowFacility window_;
    QtTrayFacility tray_;
    std::unique_ptr<X11GlobalShortcuts> shortcuts_;
    PortalAppearance appearance_;
    XdgUserDirectories directories_;
    QtProcessFacility process_;
    std::unique_ptr<X11ScreenGrab> screenGrab_;
    QtClipboard clipboard_;
    QtHttpClient http_;
    QtFileDialogs fileDialogs_;
    DBusNotifications notifications_;
    XdgAutostart autostart_;
    // Last, so that the recorder stops before anything it uses goes away.
    std::unique_ptr<X11RecordingWindow> recordingWindow_;
    std::unique_ptr<recorder::LoadedRecordingEngine> recordingEngine_;
    std::unique_ptr<recorder::RecorderPlugin> recorder_;
};

}  // namespace pictavo
