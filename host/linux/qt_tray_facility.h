#pragma once

#include <QImage>
#include <QKeySequence>
#include <QMenu>
#include <QSystemTrayIcon>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/platform/tray_facility.h"

namespace pictavo {

// The tray icon on Qt's QSystemTrayIcon: a StatusNotifierItem where the desktop has a watcher
// for them, the XEmbed system tray otherwise. Without any tray host the program runs on
// normally, and the icon embeds by itself once a host appears.
//
// Clicks: Qt reports a click, not a press and a release, so Trigger (left click) gives
// leftPressed then leftReleased and Context (right click) rightPressed then rightReleased; a
// double click adds nothing after its first Trigger, a middle click nothing at all. What they
// do is the application's choice.
//
// The menu is handed to QSystemTrayIcon::setContextMenu, so each kind of tray host shows it in
// its own way: an XEmbed icon pops it up on the right button press itself (before it reports
// Context), a StatusNotifierItem host renders it natively through D-Bus menus. So that the
// application may still answer rightPressed with popUpContextMenu, that call does nothing
// while the menu is already open; otherwise it opens the menu at the pointer when the pointer
// is on the icon, else at the icon.
//
// Template icons (monochrome images meant to be tinted, as macOS does) are recoloured to a
// light glyph with a dark outline: the panel's colour is unknown (it need not follow the
// desktop's light or dark preference), and this reads on dark and light panels alike. Other
// icons are shown as they are.
class QtTrayFacility final : public TrayFacility {
public:
    QtTrayFacility();
    ~QtTrayFacility() override;
    QtTrayFacility(const QtTrayFacility&) = delete;
    QtTrayFacility& operator=(const QtTrayFacility&) = delete;

    // Also shows the icon (the first time). A resource that is not a readable image is an
    // exception.
    Task<void> setIcon(std::string resource, bool isTemplate) override;
    Task<void> setToolTip(std::string text) override;
    Task<void> setContextMenu(std::vector<TrayMenuItem> items) override;
    Task<void> popUpContextMenu() override;

    void setIconEventHandler(std::function<void(TrayIconEvent)> handler) override;
    void setMenuItemHandler(std::function<void(const std::string& key)> handler) override;
    void setMenuAboutToShowHandler(std::function<void()> handler) override;

    // For the host, which shows the capture shortcut on the "capture" item, and for tests.
    QMenu& menu() { return *menu_; }
    QSystemTrayIcon& trayIcon() { return *icon_; }
    // The entry of the current menu with this key; null when there is none.
    QAction* action(const std::string& key) const;
    // Shows `shortcut` beside the entry with this key (an empty sequence shows none). The global
    // grab, not Qt, makes the combination work, so it never triggers the entry by itself.
    void setItemShortcut(const std::string& key, const QKeySequence& shortcut);

    // A short message from the icon, for desktops without a notification service: a balloon
    // beside an XEmbed icon; a StatusNotifierItem host passes it to the notification service
    // itself. Nothing shows while the icon is hidden or no tray is there.
    void showMessage(const std::string& title, const std::string& body);

    // How long a message stays.
    static constexpr int kMessageTimeoutMs = 4000;

    // The template image as shown: a light glyph with a dark outline.
    static QImage tintTemplate(const QImage& image);

private:
    void onActivated(QSystemTrayIcon::ActivationReason reason);
    void onItemTriggered(const std::string& key);

    // Declared after the menu, which it refers to, so that it goes first.
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<QSystemTrayIcon> icon_;
    std::map<std::string, QAction*> actions_;
    std::function<void(TrayIconEvent)> iconEventHandler_;
    std::function<void(const std::string&)> menuItemHandler_;
    std::function<void()> aboutToShowHandler_;
};

}  // namespace pictavo
