#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/async/task.h"

namespace pictavo {

struct TrayMenuItem {
    std::string key;
    std::string label;
    friend bool operator==(const TrayMenuItem&, const TrayMenuItem&) = default;
};

enum class TrayIconEvent { leftPressed, leftReleased, rightPressed, rightReleased };

// The icon in the system tray with its tooltip and menu.
class TrayFacility {
public:
    virtual ~TrayFacility() = default;

    // `resource` is a Qt resource path of the icon image. A template icon is monochrome and is
    // tinted to suit the panel where the platform can do so.
    virtual Task<void> setIcon(std::string resource, bool isTemplate) = 0;
    virtual Task<void> setToolTip(std::string text) = 0;
    // Replaces the menu; every item is a plain, enabled entry.
    virtual Task<void> setContextMenu(std::vector<TrayMenuItem> items) = 0;
    // Opens the menu at the icon and brings the program to the front.
    virtual Task<void> popUpContextMenu() = 0;

    virtual void setIconEventHandler(std::function<void(TrayIconEvent)> handler) = 0;
    // Called with the key of the item the user picked.
    virtual void setMenuItemHandler(std::function<void(const std::string& key)> handler) = 0;
    // Called each time a menu of the program is about to open (the host adds the shortcut hint).
    virtual void setMenuAboutToShowHandler(std::function<void()> handler) = 0;
};

}  // namespace pictavo
