/*
 * Builds a controller on top of fakes, so that tests can drive it and compare, in order, the
 * strings its collaborators record. The fake platform and the fake dialogs write to one log, so a
 * dialog and the window calls around it can be checked as a single sequence. A test prepares
 * files, answers or failures first, calls start(), then acts through the fakes and drains the log
 * with take().
 */
#pragma once

#include <gtest/gtest.h>

#include <coroutine>
#include <utility>

#include <QFile>
#include <QTemporaryDir>

#include "app/controller/app_controller.h"
#include "app/controller/dialogs.h"
#include "app/controller/hotkey_unavailable_message.h"
#include "app/models/hotkey_preset.h"
#include "core/async/block_on.h"
#include "support/fake_facilities.h"

namespace pictavo::app_test {

using testing::CallLog;
using testing::FakePlatform;
using Log = std::vector<std::string>;

// Questions hand back the value the test stored beforehand. A value left unset reads as a
// cancelled dialog, since both are nullopt.
class FakeDialogs : public Dialogs {
public:
    explicit FakeDialogs(CallLog& log) : log_(log) {}

    Task<std::optional<bool>> shortcutUnavailable(std::string body) override {
        log_.push_back("dialog.shortcutUnavailable " + body);
        StayOpen open{*this, "shortcutUnavailable"};
        const bool dismissed = co_await open;
        co_return dismissed ? std::nullopt : answer;
    }
    Task<void> signInComingSoon() override {
        log_.push_back("dialog.signInComingSoon");
        StayOpen open{*this, "signInComingSoon"};
        co_await open;
    }
    Task<std::optional<RecordedHotKey>> recordHotKey() override {
        log_.push_back("dialog.recordHotKey");
        StayOpen open{*this, "recordHotKey"};
        const bool dismissed = co_await open;
        co_return dismissed ? std::nullopt : recorded;
    }
    Task<std::optional<std::string>> askName(std::string current) override {
        log_.push_back("dialog.askName " + current);
        StayOpen open{*this, "askName"};
        const bool dismissed = co_await open;
        co_return dismissed ? std::nullopt : name;
    }
    // Does not wait on holdOpen, so it is not counted by openCount() and dismissAll() has nothing
    // to resume.
    Task<void> recordingFailed(std::string message) override {
        log_.push_back("dialog.recordingFailed " + message);
        co_return;
    }
    Task<std::optional<std::string>> askAnnotationText() override {
        log_.push_back("dialog.askAnnotationText");
        co_return annotationText;
    }
    // Every dialog held open is answered as cancelled, in the order they opened.
    void dismissAll() override {
        // open_ is emptied before the first resume, because a resumed coroutine may open another
        // dialog and append to open_, which would invalidate a loop over that vector. Such a
        // dialog waits for the next call.
        for (auto& [dialogName, waiting] : std::exchange(open_, {})) {
            log_.push_back("dialog.dismissed " + dialogName);
            waiting.resume();
        }
    }

    std::optional<bool> answer;
    std::optional<RecordedHotKey> recorded;
    std::optional<std::string> name;
    std::optional<std::string> annotationText;
    // While set, the dialogs above stay open, as a person who has not answered yet leaves them,
    // until dismissAll closes them.
    bool holdOpen = false;
    std::size_t openCount() const { return open_.size(); }

private:
    // Suspends while `holdOpen`; resumes true when the dialog was dismissed.
    struct StayOpen {
        FakeDialogs& dialogs;
        std::string dialogName;
        bool suspended = false;
        bool await_ready() const noexcept { return !dialogs.holdOpen; }
        void await_suspend(std::coroutine_handle<> waiting) {
            suspended = true;
            dialogs.open_.emplace_back(dialogName, waiting);
        }
        // False when await_ready skipped the suspension, true after dismissAll, the one place that
        // resumes the stored handles.
        bool await_resume() const noexcept { return suspended; }
    };

    CallLog& log_;
    std::vector<std::pair<std::string, std::coroutine_handle<>>> open_;
};

inline const std::string kTrayIcon = "tray.setIcon :/assets/images/tray_icon_template.png template";
inline const std::string kTrayMenu = "tray.setContextMenu capture,sign_in,options,help,about,exit";
inline const Log kOpenHome = {"window.setSize 480x460", "window.center",
                              "window.setSkipTaskbar false", "window.show", "window.focus"};

inline Log concat(std::initializer_list<Log> parts) {
    Log all;
    for (const Log& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// The controller wired to fakes. A plain struct, so a test can build several.
struct AppRig {
    // Call before start(), which is when the file is read. The directory is made first because
    // QFile does not create missing parents; its destructor closes the file on return.
    void writeSettingsFile(const std::string& json) {
        QDir().mkpath(QString::fromStdString(platform.directories.applicationSupportDirectory()));
        QFile file(QString::fromStdString(settingsService.settingsFilePath()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json.data(), static_cast<qint64>(json.size()));
    }

    // Starts the controller and returns the log from then on, with start-up complete.
    void start() {
        // Rebuilt on each call from the current facilities. To start a rig twice, reset app first,
        // or the old controller would outlive the recorder it was given.
        recorderService.emplace(facilities);
        app = std::make_unique<AppController>(AppController::Dependencies{
            facilities, settingsService, trayService, themeMode, dialogs, hostChannel,
            captureService, clipboardService, uploadService, *recorderService});
        app->start();
        platform.scheduler.runDue();
        ASSERT_TRUE(app->isBootstrapped());
    }

    // The log since the last call.
    Log take() { return std::exchange(platform.log, {}); }

    // Member order is construction order: the platform needs the temp path, the services need the
    // platform, and app comes last so that it is destroyed before everything it was given.
    QTemporaryDir temp;
    FakePlatform platform{temp.path().toStdString()};
    Facilities facilities = platform.facilities();
    SettingsService settingsService{platform.directories};
    MethodChannel hostChannel{platform.messenger, "pictavo/host"};
    TrayService trayService{platform.tray, hostChannel};
    ThemeModeNotifier themeMode;
    FakeDialogs dialogs{platform.log};
    CaptureService captureService{platform.screenGrab};
    ClipboardService clipboardService{platform.clipboard};
    UploadService uploadService{platform.http, platform.process};
    // Made by start(), so that a test can offer a recorder (facilities.recorderAvailable) first.
    std::optional<RecorderService> recorderService;
    std::unique_ptr<AppController> app;

    // What the user's capture shortcut does.
    void pressShortcut() {
        // Resolved from the controller's current settings, so it follows a changed shortcut. If
        // nothing resolves, the assertion ends this helper but not the calling test.
        const std::optional<HotKey> capture = resolveHotKey(app->settings());
        ASSERT_TRUE(capture);
        pressHotKey(capture->key);
    }
    // What a registered shortcut does, found by its key.
    void pressHotKey(PhysicalKey key) {
        const std::vector<HotKey>& registered = platform.shortcuts.registered;
        const auto found = std::find_if(registered.begin(), registered.end(),
                                        [key](const HotKey& hot) { return hot.key == key; });
        ASSERT_NE(found, registered.end()) << "no shortcut with the key " << key.usage;
        // handlers is read at the index found in registered, so the two must stay parallel.
        // Modifiers are not compared: of two shortcuts on one key, the first registered is
        // pressed.
        platform.shortcuts.handlers.at(static_cast<std::size_t>(found - registered.begin()))();
    }
};

class AppControllerTest : public ::testing::Test, public AppRig {};

}  // namespace pictavo::app_test
