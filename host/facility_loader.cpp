#include "host/facility_loader.h"

#include <QGuiApplication>
#include <stdexcept>

#include "app/services/keyboard_layout_service.h"
#include "host/linux/xkb_keyboard_layout.h"

namespace pictavo {

LinuxFacilities::LinuxFacilities(MainWindow& window)
    : window_(window), shortcuts_(X11GlobalShortcuts::create()) {
    if (!shortcuts_) {
        throw std::runtime_error("global shortcuts need an X11 display (also under XWayland)");
    }
    // Shortcut labels follow the keyboard layout the X server uses.
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        installKeyboardLayout(XkbKeyboardLayout::fromX11(x11->connection()));
    }
}

Facilities LinuxFacilities::facilities() {
    return Facilities{window_,      tray_,    *shortcuts_, appearance_,
                      directories_, process_, scheduler_,  messenger_};
}

}  // namespace pictavo
