#pragma once

#include <functional>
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
    bool canRegister(PhysicalKey) const override { return true; }
    bool reportsConflicts() const override { return true; }

    // Combinations "another program" holds, by USB usage: registering them answers false.
    std::vector<std::int64_t> takenUsages;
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

private:
    std::string root_;
};

class FakeProcess : public ProcessFacility {
public:
    explicit FakeProcess(CallLog& log) : log_(log) {}
    std::optional<std::string> environmentVariable(const std::string&) const override {
        return std::nullopt;
    }
    void exit(int status) override;
    void releaseFreeMemory() override;

    std::optional<int> exitStatus;

private:
    CallLog& log_;
};

// The host's side of "pictavo/macos", answering every call and logging it.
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
          host(messenger, log) {}

    Facilities facilities() {
        return Facilities{window,      tray,    shortcuts, appearance,
                          directories, process, scheduler, messenger};
    }

    CallLog log;
    FakeWindow window;
    FakeTray tray;
    FakeShortcuts shortcuts;
    FakeAppearance appearance;
    FakeDirectories directories;
    FakeProcess process;
    ManualScheduler scheduler;
    LocalMessenger messenger;
    FakeHost host;
};

}  // namespace pictavo::testing
