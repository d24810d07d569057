/*
 * Follows recordings through the controller, from the tray item or a direct call, over the
 * countdown, to the saved, failed or cancelled end. The fake window, tray, host and recorder write
 * into one log, so a test can compare the exact order of steps across them. A test usually starts
 * the app, brings it to the stage it needs, empties the log with take(), acts, and compares what
 * was logged since. Time moves just when the scheduler is advanced, and replaced screens are
 * deleted when dropOldScreens() is called.
 */
#include <QCoreApplication>
#include <QDir>
#include <QUrl>

#include "app/controller/run_detached.h"
#include "app/recording/recording_screen.h"
#include "app/recording/recording_session.h"
#include "unit/app/controller/recorder_rig.h"

namespace pictavo::app_test {
namespace {

using namespace std::chrono_literals;

// Joins the rig to the test fixture, so that tests use its members directly, with a recorder
// present. Tests that loop over cases build a local rig for each one and leave the inherited rig
// unstarted.
class RecordingFlowTest : public ::testing::Test, public RecorderRig {};

TEST(RecordingFlowTrayTest, TheRecordItemsExistOnlyWithARecorder) {
    for (const bool withRecorder : {false, true}) {
        SCOPED_TRACE(withRecorder);
        RecorderRig rig(withRecorder);
        rig.start();
        std::vector<std::string> keys;
        for (const TrayMenuItem& item : rig.platform.tray.menu) {
            keys.push_back(item.key);
        }
        // Counting to exactly one, rather than looking for the key, also catches an item that is
        // listed twice.
        const bool hasArea = std::count(keys.begin(), keys.end(), "record_area") == 1;
        const bool hasScreen = std::count(keys.begin(), keys.end(), "record_screen") == 1;
        EXPECT_EQ(hasArea, withRecorder);
        EXPECT_EQ(hasScreen, withRecorder);
    }
}

TEST(RecordingFlowTrayTest, WithoutARecorderNoRecordingStartsAndTheWindowIsNotTouched) {
    RecorderRig rig(false);
    rig.start();
    rig.platform.scheduler.advance(5s);  // the memory trim after start-up's hide
    rig.take();
    // Both entry points are tried, since each has to turn the request down by itself on a host
    // without a recorder.
    runDetached(rig.app->recording().recordScreen());
    runDetached(rig.app->recording().recordFullScreen());
    // Gives delayed work the time to show itself, so that the empty log below means nothing was
    // merely postponed.
    rig.platform.scheduler.advance(5s);
    EXPECT_EQ(rig.take(), Log{});
    EXPECT_EQ(rig.app->view(), View::home);
    EXPECT_FALSE(rig.app->state().recordMode);
}

TEST_F(RecordingFlowTest, RecordAreaOpensTheCaptureOverlayInRecordMode) {
    start();
    take();
    platform.tray.click("record_area");
    platform.scheduler.runDue();
    // The grab comes before "window.show", so Pictavo's own window cannot be in the picture. The
    // window covers the screen last, once there is an image to show on it.
    EXPECT_EQ(take(), concat({{"grab.isCaptureAllowed", "window.isVisible", "grab.grabScreen",
                               "window.setSkipTaskbar false", "window.show", "window.focus"},
                              kCoverScreen}));
    EXPECT_EQ(app->view(), View::capture);
    EXPECT_TRUE(app->state().recordMode);
    EXPECT_TRUE(app->hasCapturedImage());
}

TEST_F(RecordingFlowTest, BeginRecordingTurnsTheWindowSeeThroughOnTopAndShowsTheRecording) {
    start();
    platform.tray.click("record_area");
    platform.scheduler.runDue();
    take();
    runDetached(app->recording().beginRecording(kArea));
    // The log is compared without running the scheduler, so these steps must happen before the
    // flow first waits. kCoverScreen is absent because the window already covers the screen from
    // the area selection.
    EXPECT_EQ(take(), concat({kTrayRecording, kSeeThrough}));
    EXPECT_EQ(app->view(), View::recording);
    EXPECT_EQ(app->state().recordRegion, kArea);
    // The frozen image has served its purpose once the area is chosen, and is released before the
    // recording starts.
    EXPECT_FALSE(app->hasCapturedImage());
    RecordingScreen* screen = recordingScreen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->region(), kArea);
    EXPECT_EQ(app->recording().session()->stage(), RecordingSession::Stage::countdown);
    countDown();
    // The recorder is started by the end of the countdown, not by beginRecording() itself, which
    // left the session in its countdown stage above.
    EXPECT_EQ(recorder.count("start"), 1u);
}

TEST_F(RecordingFlowTest, ASavedRecordingHidesTheWindowBeforeItTurnsOpaqueAndNamesTheFile) {
    // One file name behind slashes, behind backslashes and with no folder at all: each must come
    // out as "b.mp4" in the tooltip.
    const std::vector<std::string> paths = {"/home/ada/Videos/Pictavo/b.mp4",
                                            "C:\\Users\\ada\\Videos\\b.mp4", "b.mp4"};
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        RecorderRig rig;
        rig.start();
        rig.beginAreaRecording();
        rig.take();
        // Ends the flow directly with a path and no message, without going through the session, so
        // no "recorder.stop" appears in the log.
        runDetached(rig.app->recording().endRecording(path, ""));
        rig.dropOldScreens();
        rig.platform.scheduler.runDue();
        // The order is the point of this test. The window is hidden while it is still see-through;
        // if the opaque background came first, a solid sheet would cover the whole screen for a
        // moment. The tooltip comes last, after the tray has its idle icon and menu back.
        EXPECT_EQ(rig.take(),
                  concat({{"recorder.setClickThrough false", "window.setSkipTaskbar true",
                           "window.hide", "window.setAlwaysOnTop false", kOpaqueBackground},
                          kNormalChrome,
                          {"recorder.setClickThrough false"},
                          kTrayIdle,
                          {"tray.setToolTip Pictavo \u2014 saved b.mp4"}}));
        EXPECT_EQ(rig.platform.tray.toolTip, "Pictavo \u2014 saved b.mp4");
        EXPECT_EQ(rig.app->view(), View::home);
        EXPECT_FALSE(rig.app->windowVisible());
        EXPECT_FALSE(rig.app->state().recordRegion);
        EXPECT_FALSE(rig.app->state().recordMode);
    }
}

TEST_F(RecordingFlowTest, StoppingTheRecordingEndsItThroughTheFlow) {
    start();
    beginAreaRecording();
    countDown();
    // The file name is chosen while recording, so the test reads it back from the recorder's start
    // call instead of expecting a fixed one.
    const std::string path = *recorder.callsOf("start").at(0).arguments.find("path")->asString();
    take();
    // Starts the stop without waiting for it; the two calls below then let the old screen go and
    // the rest of the flow run.
    app->recording().session()->stop().detach();
    dropOldScreens();
    platform.scheduler.runDue();
    const Log log = take();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front(), "recorder.stop");
    // Takes the part after the last slash: "/tmp/x/a.mp4" gives "a.mp4". Without a slash,
    // find_last_of() returns npos, and adding 1 wraps to 0, which keeps the whole string.
    EXPECT_EQ(log.back(),
              "tray.setToolTip Pictavo \u2014 saved " + path.substr(path.find_last_of('/') + 1));
    EXPECT_EQ(app->view(), View::home);
}

TEST_F(RecordingFlowTest, AFailedRecordingOpensHomeAndSaysWhy) {
    start();
    beginAreaRecording();
    take();
    // No path together with a message is how a failure is reported, in contrast to the path and
    // empty message of a saved recording.
    runDetached(app->recording().endRecording(std::nullopt, "The disk is full."));
    dropOldScreens();
    platform.scheduler.runDue();
    // Unlike after a saved recording, "window.hide" is missing: the window gets its normal look
    // back and opens home. The dialog is last, so it appears when there is a window to go with it.
    EXPECT_EQ(take(), concat({{"recorder.setClickThrough false", "window.setAlwaysOnTop false",
                               kOpaqueBackground},
                              kNormalChrome,
                              {"recorder.setClickThrough false"},
                              kTrayIdle,
                              kOpenHome,
                              {"dialog.recordingFailed The disk is full."}}));
    EXPECT_EQ(app->view(), View::home);
    EXPECT_TRUE(app->windowVisible());
}

TEST_F(RecordingFlowTest, AFailedStartGoesThroughTheSameWay) {
    // Makes the fake recorder answer "start" with this error. It has to be in place before the
    // countdown runs out, as that is when the call is made.
    recorder.failures.emplace("start", PlatformError("busy", "Another recording is running."));
    start();
    beginAreaRecording();
    // Advances the clock by hand, because countDown() asserts that the session reaches the
    // recording stage, which a failed start does not.
    platform.scheduler.advance(3s);
    dropOldScreens();
    platform.scheduler.runDue();
    const Log log = take();
    ASSERT_FALSE(log.empty());
    // The user sees the error's message; its code, "busy", does not appear.
    EXPECT_EQ(log.back(), "dialog.recordingFailed Another recording is running.");
    EXPECT_EQ(app->view(), View::home);
}

TEST_F(RecordingFlowTest, ACancelHidesTheWindowAndLeavesTheTooltip) {
    start();
    beginAreaRecording();
    // A text the app would not set itself, so finding it unchanged later proves that the tooltip
    // was left alone.
    platform.tray.toolTip = "before";
    take();
    app->recording().session()->stop().detach();  // during the countdown
    dropOldScreens();
    platform.scheduler.runDue();
    // The same steps as after a saved recording, but without the final tooltip, since there is no
    // file to name.
    EXPECT_EQ(take(), concat({{"recorder.setClickThrough false", "window.setSkipTaskbar true",
                               "window.hide", "window.setAlwaysOnTop false", kOpaqueBackground},
                              kNormalChrome,
                              {"recorder.setClickThrough false"},
                              kTrayIdle}));
    EXPECT_EQ(platform.tray.toolTip, "before");
    EXPECT_EQ(app->view(), View::home);
    // The recorder was not started yet, so a cancel during the countdown must not send it a stop
    // either.
    EXPECT_EQ(recorder.count("start"), 0u);
    EXPECT_EQ(recorder.count("stop"), 0u);
}

TEST_F(RecordingFlowTest, QuitDuringARecordingExitsOnlyOnceTheRecorderFinishedTheFile) {
    start();
    beginAreaRecording();
    countDown();
    // The fake holds back its answer to "stop" until release(), which stands for a recorder still
    // writing the end of its file.
    recorder.hold("stop");
    take();
    platform.tray.click("exit");
    platform.scheduler.advance(10s);
    // Ten seconds later the stop is still the single step taken: the app neither exits nor gives
    // up waiting in that time.
    EXPECT_EQ(take(), Log{"recorder.stop"});
    // The status is empty until the process exits, which keeps "not yet exited" apart from an exit
    // with status 0.
    EXPECT_FALSE(platform.process.exitStatus);
    ASSERT_TRUE(recorder.release("stop"));
    platform.scheduler.runDue();
    const Log log = take();
    ASSERT_FALSE(log.empty());
    // Exactly one exit, even though both the quit and the normal end of the recording are
    // finishing here.
    EXPECT_EQ(std::count(log.begin(), log.end(), "process.exit 0"), 1);
    EXPECT_EQ(platform.process.exitStatus, 0);
}

TEST_F(RecordingFlowTest, QuitWithoutARecordingExitsAtOnce) {
    start();
    take();
    platform.tray.click("exit");
    // Compared without running the scheduler, so with nothing to wait for the exit happens within
    // the click itself.
    EXPECT_EQ(take(), Log{"process.exit 0"});
}

TEST_F(RecordingFlowTest, ClosingTheWindowIsIgnoredWhileRecording) {
    start();
    beginAreaRecording();
    countDown();
    take();
    platform.window.pressClose();
    platform.scheduler.advance(1s);
    const Log log = take();
    // Just window steps are forbidden here; the recording may go on logging others while the
    // second passes. The log is printed on failure to show which step slipped in.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& step) { return step.starts_with("window."); }),
              0)
        << ::testing::PrintToString(log);
    EXPECT_EQ(recorder.count("stop"), 0u);
    EXPECT_EQ(app->view(), View::recording);
}

TEST_F(RecordingFlowTest, RecordingSettingsAreKeptAndSaved) {
    start();
    const RecordingSettings next(RecordingSettings::Fields{.fps = 60, .codec = "hevc"});
    blockOn(app->recording().saveRecordingSettings(next));
    EXPECT_EQ(app->settings().recording(), next);
    // Read back through the service, so the values have been stored and survive the round trip.
    EXPECT_EQ(blockOn(settingsService.load()).recording(), next);
    EXPECT_EQ(app->settings().themeMode(), AppSettings().themeMode());
}

TEST_F(RecordingFlowTest, TheRecordingsFolderIsCreatedThenOpened) {
    struct Case {
        std::optional<std::string> folder;
        std::string expected;  // under the temp folder
    };
    const std::vector<Case> cases = {
        {std::nullopt, "/Videos/Pictavo"},
        {"deep/er/recordings", "/deep/er/recordings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        RecorderRig rig;
        const std::string root = rig.temp.path().toStdString();
        rig.start();
        if (c.folder) {
            blockOn(rig.app->recording().saveRecordingSettings(
                RecordingSettings(RecordingSettings::Fields{.folder = root + "/" + *c.folder})));
        }
        const QString folder = QString::fromStdString(root + c.expected);
        // If the folder were already there, finding it afterwards would not prove that the call
        // created it.
        ASSERT_FALSE(QDir(folder).exists());
        rig.take();
        blockOn(rig.app->recording().openRecordingsFolder());
        EXPECT_TRUE(QDir(folder).exists());
        EXPECT_EQ(rig.take(),
                  Log{"process.openUrl " + QUrl::fromLocalFile(folder).toString().toStdString()});
        // An existing folder is fine.
        blockOn(rig.app->recording().openRecordingsFolder());
        // The second call logs one step again, the opening, so an existing folder is not treated
        // as an error.
        EXPECT_EQ(rig.take().size(), 1u);
    }
}

TEST_F(RecordingFlowTest, RecordScreenRecordsTheWholeCoveringWindow) {
    start();
    // Gives the window a known size before the recording takes its area from it.
    app->widget().resize(1280, 800);
    take();
    platform.tray.click("record_screen");
    // The window is made see-through before it covers the screen and is shown, so the user does
    // not see an opaque sheet first. Nothing is grabbed, as there is no area to select.
    EXPECT_EQ(take(),
              concat({kTrayRecording, kSeeThrough, kCoverScreen, {"window.show", "window.focus"}}));
    EXPECT_EQ(app->view(), View::recording);
    EXPECT_FALSE(app->state().recordRegion);
    EXPECT_TRUE(app->windowVisible());
    EXPECT_FALSE(app->overlayChrome());
    RecordingScreen* screen = recordingScreen();
    ASSERT_NE(screen, nullptr);
    // With no region in the state, the recording screen takes its own whole area, starting at (0,
    // 0).
    EXPECT_EQ(screen->region(), QRectF(QPointF(0, 0), QSizeF(screen->size())));
    countDown();
    const MethodCall startCall = recorder.callsOf("start").at(0);
    // Sizes are sent to the recorder as doubles, so the integer width is converted before the two
    // values are compared.
    EXPECT_EQ(*startCall.arguments.find("width"), EncodableValue(double(screen->width())));
}

TEST_F(RecordingFlowTest, RecordScreenFromAWindowStillCoveringOnlyShowsIt) {
    start();
    platform.tray.click("capture");
    platform.scheduler.runDue();
    // Closing the capture hides the window but leaves it covering the screen, which is the
    // starting point this test needs.
    runDetached(app->capture().closeCapture());
    platform.scheduler.runDue();
    ASSERT_TRUE(app->overlayChrome());
    take();
    platform.tray.click("record_screen");
    // Compared with a start from a normal window, kCoverScreen is missing: the cover is already in
    // place and is not set up twice.
    EXPECT_EQ(take(), concat({kTrayRecording, kSeeThrough, {"window.show", "window.focus"}}));
    EXPECT_EQ(app->view(), View::recording);
}

TEST_F(RecordingFlowTest, WithoutCountdownTheWholeScreenIsTheCoveringWindowFromTheStart) {
    start();
    blockOn(app->recording().saveRecordingSettings(
        RecordingSettings(RecordingSettings::Fields{.countdown = 0})));
    // The window already covers the screen, hidden after a capture.
    platform.tray.click("capture");
    platform.scheduler.runDue();
    runDetached(app->capture().closeCapture());
    platform.scheduler.runDue();
    // The size has to be set before the click: with a countdown of 0 the recorder starts during
    // the click and reads the window's size right then.
    app->widget().resize(1280, 800);
    platform.tray.click("record_screen");
    const std::vector<MethodCall> starts = recorder.callsOf("start");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(*starts[0].arguments.find("width"), EncodableValue(1280.0));
    EXPECT_EQ(*starts[0].arguments.find("height"), EncodableValue(800.0));
}

TEST_F(RecordingFlowTest, RecordScreenIsIgnoredWhileBusyCapturingOrRecording) {
    // Each entry brings a new rig into a state in which another request to record must be dropped.
    const std::vector<std::pair<std::string, std::function<void(RecorderRig&)>>> cases = {
        {"busy",
         [](RecorderRig& rig) {
             runDetached(rig.app->openWindow(View::about));
             rig.pressShortcut();  // hides the window and waits before the grab
             ASSERT_TRUE(rig.app->busy());
         }},
        {"capturing", [](RecorderRig& rig) { rig.platform.tray.click("capture"); }},
        {"recording", [](RecorderRig& rig) { rig.platform.tray.click("record_screen"); }},
    };
    for (const auto& [name, prepare] : cases) {
        SCOPED_TRACE(name);
        RecorderRig rig;
        rig.start();
        prepare(rig);
        // Read after the preparation, since the three states do not share one view; the check is
        // that the click changes nothing.
        const View before = rig.app->view();
        rig.take();
        rig.platform.tray.click("record_screen");
        const Log log = rig.take();
        EXPECT_EQ(
            std::count_if(log.begin(), log.end(),
                          [](const std::string& step) { return step.starts_with("window."); }),
            0)
            << ::testing::PrintToString(log);
        EXPECT_EQ(rig.app->view(), before);
    }
}

}  // namespace
}  // namespace pictavo::app_test
