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

// What the tray shows of a recording: its icon carries a red (recording) or amber (paused) badge,
// and its menu offers to stop and to pause or resume in place of the record items.
enum class TrayRecordingState { idle, recording, paused };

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
        // Defaulted, so that an owner without a recorder need not name them.
        std::function<void()> stopRecording{};
        std::function<void()> togglePause{};
    };

    TrayService(TrayFacility& tray, const MethodChannel& hostChannel);

    // Icon, tooltip and menu are in place when this completes. The record items are offered only
    // `withRecording` (a recorder answers). The tray starts idle.
    Task<void> init(Actions actions, bool withRecording = false);
    Task<void> setTooltip(std::string text);
    // Switches icon and menu to the state; the state it already shows changes nothing, so that
    // an open menu is not rebuilt under the pointer. Idle brings back the menu init() built.
    Task<void> setRecordingState(TrayRecordingState state);
    TrayRecordingState recordingState() const { return state_; }
    Task<void> showMenu();
    // Runs the action of the item with that key, without waiting for it; unknown keys do nothing.
    void handleMenuClick(const std::string& key) const;
    // Tells the host which shortcut to show on the capture item; none clears it.
    Task<void> setShortcutHint(std::optional<HotKey> hotKey);

    // The menu for a recording state. While recording or paused the record items are replaced by
    // the stop and pause (or resume) items, whether or not `withRecording` offered them.
    static std::vector<TrayMenuItem> menuItems(bool withRecording = false,
                                               TrayRecordingState state = TrayRecordingState::idle);
    // The icon for a recording state; only the idle one is a template.
    static const char* iconResource(TrayRecordingState state);
    // The menu's spelling of a key: "@f9", "@pagedown", "s", "\r"; none when it has none.
    static std::optional<std::string> keyEquivalent(PhysicalKey key);

    // The key of the "Take screenshot" item, which shows the capture shortcut.
    static constexpr const char* kCaptureItem = "capture";
    // The only way to the help screen: the home screen does not lead there.
    static constexpr const char* kHelpItem = "help";
    static constexpr const char* kStopRecordingItem = "stop_recording";
    // One key for "Pause recording" and "Resume recording": the action toggles.
    static constexpr const char* kTogglePauseItem = "toggle_pause";
    static constexpr const char* kIconResource = ":/assets/images/tray_icon_template.png";
    static constexpr const char* kRecordingIconResource = ":/assets/images/tray_icon_recording.png";
    static constexpr const char* kPausedIconResource = ":/assets/images/tray_icon_paused.png";

private:
    TrayFacility& tray_;
    const MethodChannel& hostChannel_;
    std::map<std::string, std::function<void()>, std::less<>> actions_;
    bool withRecording_ = false;
    TrayRecordingState state_ = TrayRecordingState::idle;
};

}  // namespace pictavo
