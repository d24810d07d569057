#pragma once

#include "core/async/scheduler.h"
#include "core/channel/binary_messenger.h"
#include "core/platform/appearance_facility.h"
#include "core/platform/autostart_facility.h"
#include "core/platform/clipboard_facility.h"
#include "core/platform/file_dialog_facility.h"
#include "core/platform/global_shortcut_facility.h"
#include "core/platform/http_facility.h"
#include "core/platform/notification_facility.h"
#include "core/platform/process_facility.h"
#include "core/platform/screen_grab_facility.h"
#include "core/platform/tray_facility.h"
#include "core/platform/user_directories.h"
#include "core/platform/window_facility.h"

namespace pictavo {

// Everything the application reaches outside itself. The host's loader picks the
// implementations; tests hand in fakes. The referenced objects outlive the application.
struct Facilities {
    WindowFacility& window;
    TrayFacility& tray;
    GlobalShortcutFacility& shortcuts;
    AppearanceFacility& appearance;
    UserDirectories& directories;
    ProcessFacility& process;
    ScreenGrabFacility& screenGrab;
    ClipboardFacility& clipboard;
    HttpFacility& http;
    FileDialogFacility& fileDialogs;
    NotificationFacility& notifications;
    AutostartFacility& autostart;
    Scheduler& scheduler;
    BinaryMessenger& messenger;
    // Whether the host registered a recorder on "pictavo/recorder" over `messenger`. Only the
    // loader knows: a channel nobody answers is indistinguishable from a slow one until a call
    // fails.
    bool recorderAvailable = false;
};

}  // namespace pictavo
