#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/async/manual_scheduler.h"
#include "core/channel/local_messenger.h"
#include "core/channel/method_channel.h"
#include "core/platform/facilities.h"

namespace pictavo::testing {

// Every fake writes what it was asked to do into one shared log, so a test can assert the order
// of steps across facilities.
using CallLog = std::vector<std::string>;

class FakeWindow : public WindowFacility {
public:
    explicit FakeWindow(CallLog& log) : log_(log) {}

    Task<void> ensureInitialized() override;
    Task<void> waitUntilReadyToShow(WindowOptions options,
                                    std::function<Task<void>()> ready) override;
    Task<void> show() override;
    Task<void> hide() override;
    Task<void> focus() override;
    Task<bool> isVisible() override;
    Task<void> setSize(WindowSize size) override;
    Task<void> center() override;
    Task<void> setSkipTaskbar(bool skip) override;
    Task<void> setTitleBarStyle(TitleBarStyle style, bool windowButtonVisible) override;
    Task<void> setBackgroundColor(std::uint32_t argb) override;
    Task<void> setAlwaysOnTop(bool onTop) override;
    Task<void> setPreventClose(bool prevent) override;
    void setCloseHandler(std::function<void()> onClose) override { onClose_ = std::move(onClose); }

    // What a user pressing the close button does.
    void pressClose() const;

    bool visible = false;
    // How many visibility checks after a hide still see the window, as a window manager that
    // unmaps late would.
    int lingerPolls = 0;
    int pollsUntilHidden = 0;
    bool skipTaskbar = false;
    bool preventClose = false;
    WindowSize size;

private:
    CallLog& log_;
    std::function<void()> onClose_;
};

class FakeTray : public TrayFacility {
public:
    explicit FakeTray(CallLog& log) : log_(log) {}

    Task<void> setIcon(std::string resource, bool isTemplate) override;
    Task<void> setToolTip(std::string text) override;
    Task<void> setContextMenu(std::vector<TrayMenuItem> items) override;
    Task<void> popUpContextMenu() override;
    void setIconEventHandler(std::function<void(TrayIconEvent)> handler) override {
        onIcon_ = std::move(handler);
    }
    void setMenuItemHandler(std::function<void(const std::string&)> handler) override {
        onItem_ = std::move(handler);
    }
    void setMenuAboutToShowHandler(std::function<void()> handler) override {
        onAboutToShow_ = std::move(handler);
    }

    void press(TrayIconEvent event) const;
    void click(const std::string& key) const;

    std::string toolTip;
    std::vector<TrayMenuItem> menu;

private:
    CallLog& log_;
    std::function<void(TrayIconEvent)> onIcon_;
    std::function<void(const std::string&)> onItem_;
    std::function<void()> onAboutToShow_;
};

class FakeShortcuts : public GlobalShortcutFacility {
public:
    explicit FakeShortcuts(CallLog& log) : log_(log) {}

    Task<void> unregisterAll() override;
    Task<bool> registerHotKey(HotKey hotKey, std::function<void()> onKeyDown) override;
    bool canRegister(PhysicalKey key) const override;
    bool reportsConflicts() const override { return true; }
    std::optional<PhysicalKey> physicalKeyOf(quint32 nativeScanCode) const override;
    std::vector<PhysicalKey> pressedKeys() const override { return pressed; }

    // Combinations "another program" holds, by USB usage: registering them answers false.
    std::vector<std::int64_t> takenUsages;
    // Keys without a key code here, by USB usage: canRegister answers false for them.
    std::vector<std::int64_t> unregistrableUsages;
    // The keyboard as a test sets it up: the key each native scan code names, and the keys
    // held down now.
    std::map<quint32, PhysicalKey> keysByScanCode;
    std::vector<PhysicalKey> pressed;
    std::vector<HotKey> registered;
    std::vector<std::function<void()>> handlers;

private:
    CallLog& log_;
};

class FakeAppearance : public AppearanceFacility {
public:
    bool prefersDark() const override { return dark; }
    void setChangeHandler(std::function<void()> onChange) override {
        onChange_ = std::move(onChange);
    }
    void change(bool toDark) {
        dark = toDark;
        if (onChange_) {
            onChange_();
        }
    }

    bool dark = false;

private:
    std::function<void()> onChange_;
};

class FakeDirectories : public UserDirectories {
public:
    explicit FakeDirectories(std::string root) : root_(std::move(root)) {}
    std::string applicationSupportDirectory() const override { return root_ + "/config/pictavo"; }
    std::string temporaryDirectory() const override { return root_ + "/tmp"; }
    std::string videosDirectory() const override { return root_ + "/Videos"; }
    std::string picturesDirectory() const override { return root_ + "/Pictures"; }

private:
    std::string root_;
};

class FakeProcess : public ProcessFacility {
public:
    explicit FakeProcess(CallLog& log) : log_(log) {}
    std::optional<std::string> environmentVariable(const std::string& name) const override {
        const auto found = environment.find(name);
        return found == environment.end() ? std::nullopt : std::optional(found->second);
    }
    void exit(int status) override;
    void releaseFreeMemory() override;
    void openUrl(const std::string& url) override;

    std::optional<int> exitStatus;
    std::map<std::string, std::string> environment;

private:
    CallLog& log_;
};

class FakeScreenGrab : public ScreenGrabFacility {
public:
    explicit FakeScreenGrab(CallLog& log) : log_(log) {}
    Task<bool> isCaptureAllowed() override;
    Task<void> requestCaptureAccess() override;
    Task<std::optional<QImage>> grabScreen() override;
    void releaseBuffers() override;

    bool allowed = true;
    // What the next grab answers; a 4 × 2 opaque image unless a test says otherwise.
    std::optional<QImage> image = QImage(4, 2, QImage::Format_ARGB32_Premultiplied);
    // When set, the grab fails with this.
    std::optional<std::string> failWith;

private:
    CallLog& log_;
};

class FakeClipboard : public ClipboardFacility {
public:
    explicit FakeClipboard(CallLog& log) : log_(log) {}
    bool canHoldImages() const override { return holdsImages; }
    Task<void> writePng(QByteArray png) override;
    Task<void> writeText(std::string text) override;

    bool holdsImages = true;
    QByteArray png;
    std::string text;

private:
    CallLog& log_;
};

class FakeHttp : public HttpFacility {
public:
    explicit FakeHttp(CallLog& log) : log_(log) {}
    Task<HttpResponse> postMultipart(std::string url, std::vector<FormPart> parts,
                                     HttpTimeouts timeouts) override;

    HttpResponse response{200, "https://files.example/abc.png"};
    std::optional<std::string> failWith;
    std::string url;
    std::vector<FormPart> parts;

private:
    CallLog& log_;
};

class FakeFileDialogs : public FileDialogFacility {
public:
    explicit FakeFileDialogs(CallLog& log) : log_(log) {}
    Task<std::optional<std::string>> saveFile(std::string suggestedName) override;
    Task<std::optional<std::string>> pickFolder(std::string initial) override;

    std::optional<std::string> answer;
    std::string suggestedName;

private:
    CallLog& log_;
};

class FakeNotifications : public NotificationFacility {
public:
    void notify(const std::string& title, const std::string& body) override {
        shown.push_back(title + ": " + body);
    }
    std::vector<std::string> shown;
};

// Starting at login as a test sets it up; each change goes into the log.
class FakeAutostart : public AutostartFacility {
public:
    explicit FakeAutostart(CallLog& log) : log_(log) {}
    bool enabled() const override { return on; }
    void setEnabled(bool enabled) override;

    bool on = false;
    // When set, every change fails with this.
    std::optional<std::string> failWith;

private:
    CallLog& log_;
};

// The host's side of "pictavo/host", answering every call and logging it.
class FakeHost {
public:
    FakeHost(BinaryMessenger& messenger, CallLog& log);

    // When set, every call fails with this error code.
    std::optional<std::string> failWith;

private:
    MethodChannel channel_;
};

// All the fakes, wired into one Facilities.
struct FakePlatform {
    explicit FakePlatform(std::string root)
        : window(log),
          tray(log),
          shortcuts(log),
          directories(std::move(root)),
          process(log),
          screenGrab(log),
          clipboard(log),
          http(log),
          fileDialogs(log),
          autostart(log),
          host(messenger, log) {}

    Facilities facilities() {
        return Facilities{window,        tray,       shortcuts, appearance, directories,
                          process,       screenGrab, clipboard, http,       fileDialogs,
                          notifications, autostart,  scheduler, messenger};
    }

    CallLog log;
    FakeWindow window;
    FakeTray tray;
    FakeShortcuts shortcuts;
    FakeAppearance appearance;
    FakeDirectories directories;
    FakeProcess process;
    FakeScreenGrab screenGrab;
    FakeClipboard clipboard;
    FakeHttp http;
    FakeFileDialogs fileDialogs;
    FakeNotifications notifications;
    FakeAutostart autostart;
    ManualScheduler scheduler;
    LocalMessenger messenger;
    FakeHost host;
};

}  // namespace pictavo::testing
