/*
 * Destroys the controller while one of its coroutines is suspended on a timer, then lets the time
 * pass and checks that nothing more happens. SlowDialogs stretches every dialog over a second of
 * fake time, and SlowDialogsRig builds the controller with it, so that a dialog can be the thing
 * being waited for. An empty log and no pending timer at the end show that the woken operation
 * stopped instead of going on.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "unit/app/controller/app_controller_fixture.h"

namespace pictavo::app_test {
namespace {

using namespace std::chrono_literals;

// Dialogs that stay open for a second, as a person reading them would.
class SlowDialogs : public Dialogs {
public:
    explicit SlowDialogs(Scheduler& scheduler) : scheduler_(scheduler) {}

    // Answers true, so a caller that wrongly carried on would go on to change the shortcut rather
    // than simply end.
    Task<std::optional<bool>> shortcutUnavailable(std::string) override {
        co_await delay(scheduler_, 1s);
        co_return true;  // "Change shortcut"
    }
    Task<void> signInComingSoon() override { co_await delay(scheduler_, 1s); }
    Task<std::optional<RecordedHotKey>> recordHotKey() override {
        co_await delay(scheduler_, 1s);
        co_return std::nullopt;
    }
    Task<std::optional<std::string>> askName(std::string) override {
        co_await delay(scheduler_, 1s);
        co_return std::nullopt;
    }
    Task<void> recordingFailed(std::string) override { co_await delay(scheduler_, 1s); }
    Task<std::optional<std::string>> askAnnotationText() override {
        co_await delay(scheduler_, 1s);
        co_return std::nullopt;
    }
    // Does nothing, so these dialogs end only by their timer.
    void dismissAll() override {}

private:
    Scheduler& scheduler_;
};

struct SlowDialogsRig : AppRig {
    void startWithSlowDialogs() {
        // Emplaced before the controller is made, because the dependencies below dereference it.
        recorderService.emplace(facilities);
        app = std::make_unique<AppController>(AppController::Dependencies{
            facilities, settingsService, trayService, themeMode, slowDialogs, hostChannel,
            captureService, clipboardService, uploadService, *recorderService});
        app->start();
        platform.scheduler.runDue();
    }

    // A member of the derived rig, so it is built after the base's platform, whose scheduler it
    // refers to.
    SlowDialogs slowDialogs{platform.scheduler};
};

// The controller goes away while one of its operations waits; when the wait ends the operation
// must neither touch the controller nor carry on with the window.
TEST(ControllerLifetimeTest, AnOperationWaitingWhenTheControllerGoesStopsWhenItWakes) {
    struct Case {
        const char* name;
        std::function<void(SlowDialogsRig&)> beforeStart;
        std::function<void(SlowDialogsRig&)> suspend;
    };
    const Case cases[] = {
        {"capture waiting for the window to hide", [](SlowDialogsRig&) {},
         [](SlowDialogsRig& rig) {
             rig.platform.tray.click("about");
             rig.platform.scheduler.runDue();
             rig.pressShortcut();
             ASSERT_TRUE(rig.app->busy());
         }},
        {"capture polling a window that lingers", [](SlowDialogsRig&) {},
         [](SlowDialogsRig& rig) {
             rig.platform.tray.click("about");
             rig.platform.scheduler.runDue();
             // More than the six checks a capture makes, so the window is still lingering when the
             // controller goes.
             rig.platform.window.lingerPolls = 10;
             rig.pressShortcut();
             ASSERT_TRUE(rig.app->busy());
         }},
        {"shortcut conflict dialog open at start-up",
         [](SlowDialogsRig& rig) { rig.platform.shortcuts.takenUsages = {0x70016}; },
         [](SlowDialogsRig& rig) { ASSERT_EQ(rig.app->view(), View::home); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SlowDialogsRig rig;
        c.beforeStart(rig);
        rig.startWithSlowDialogs();
        ASSERT_TRUE(rig.app->isBootstrapped());
        c.suspend(rig);
        // The operation is suspended at this point. The take() after it discards what the setup
        // and the teardown logged, so that only later calls count.
        rig.app.reset();
        rig.take();

        // Outlasts both the one-second dialogs and the longest wait before a grab, so every
        // suspended operation has had its chance to wake.
        rig.platform.scheduler.advance(5s);
        EXPECT_EQ(rig.take(), Log{});
        // A polling loop that had survived would have set its next timer.
        EXPECT_EQ(rig.platform.scheduler.pendingTimers(), 0u);
    }
}

}  // namespace
}  // namespace pictavo::app_test
