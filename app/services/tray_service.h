#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/async/task.h"
#include "core/channel/method_channel.h"
#include "core/platform/hotkey.h"
#include "core/platform/tray_facility.h"

namespace pictavo {

// The tray icon, its tooltip and menu, and the capture shortcut shown beside "Take screenshot".
class TrayService {
public:
    struct Actions {
        std::function<void()> about;
        std::function<void()> capture;
        std::function<void()> exit;
        std::function<void()> help;
        std::function<void()> options;
        std::function<void()> signIn;
        std::function<void()> recordArea;
        std::function<void()> recordScreen;
    };

    TrayService(TrayFacility& tray, const MethodChannel& hostChannel);

    // Icon, tooltip and menu are in place when this completes. The record items are offered only
    // `withRecording` (a recorder answers).
    Task<void> init(Actions actions, bool withRecording = false);
    Task<void> setTooltip(std::string text);
    Task<void> showMenu();
    // Runs the action of the item with that key, without waiting for it; unknown keys do nothing.
    void handleMenuClick(const std::string& key) const;
    // Tells the host which shortcut to show on the capture item; none clears it.
    Task<void> setShortcutHint(std::optional<HotKey> hotKey);

    static const std::vector<TrayMenuItem>& menuItems(bool withRecording = false);
    // The menu's spelling of a key: "@f9", "@pagedown", "s", "\r"; none when it has none.
    static std::optional<std::string> keyEquivalent(PhysicalKey key);

    // The key of the "Take screenshot" item, which shows the capture shortcut.
    static constexpr const char* kCaptureItem = "capture";
    static constexpr const char* kIconResource = ":/assets/images/tray_icon_template.png";

private:
    TrayFacility& tray_;
    const MethodChannel& hostChannel_;
    std::map<std::string, std::function<void()>, std::less<>> actions_;
};

}  // namespace pictavo
