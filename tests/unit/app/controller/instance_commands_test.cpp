/*
 * Sends the commands of a second launch to the running program and checks the reply, the resulting
 * view and the logged platform calls. Most tests go through ask(), which invokes a method on the
 * instance channel and turns the reply into an Answer; the table tests pair it with a Situation
 * that first brings a fresh rig into a given state. The start-up tests call InstanceCommands
 * directly on a controller that has not been started. The rest cover when a reply is sent: stop
 * only after the file is finished, quit before the process exits.
 */
#include "app/controller/instance_commands.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/controller/run_detached.h"
#include "unit/app/controller/recorder_rig.h"

namespace pictavo::app_test {
namespace {

using namespace std::chrono_literals;

// What a launch on the command line gets back: done, or the error reply's code and message.
struct Answer {
    bool done = false;
    std::string code;
    std::string reason;
};

// Sends `method` on the instance channel as another launch does; `settle` lets the program run
// on (timers, the flows) before the reply is read. Fails the test when no reply came.
Answer ask(RecorderRig& rig, const std::string& method,
           const std::function<void()>& settle = nullptr) {
    // A channel of its own on the same messenger, so the request passes through encoding and
    // decoding as a real one does.
    const MethodChannel instance(rig.platform.messenger, "pictavo/instance");
    Task<EncodableValue> reply = instance.invokeMethod(method);
    rig.platform.scheduler.runDue();
    if (settle) {
        settle();
    }
    // An unanswered task is detached rather than read, so the test reports the method by name and
    // goes on with the next one.
    if (!reply.isDone()) {
        ADD_FAILURE() << method << " was not answered";
        std::move(reply).detach();
        return {};
    }
    try {
        // An error reply comes out of takeResult() as a PlatformError; returning normally means
        // the action was accepted.
        reply.takeResult();
        return {.done = true, .code = {}, .reason = {}};
    } catch (const PlatformError& e) {
        // The message is optional in an error reply; a missing one becomes an empty reason.
        return {.done = false, .code = e.code(), .reason = e.message().value_or("")};
    }
}

// Where the program stands when a launch asks.
struct Situation {
    const char* name;
    // Whether the rig has a screen recorder at all.
    bool recorder;
    std::function<void(RecorderRig&)> reach;
};

struct Expected {
    std::string method;
    // Empty: done.
    std::string refusal;
};

const std::vector<std::string> kActions = {"capture", "recordArea", "recordScreen",
                                           "stop",    "quick",      "quit"};

void expectAnswers(const Situation& situation, const std::vector<Expected>& expected) {
    for (const Expected& e : expected) {
        SCOPED_TRACE(std::string(situation.name) + ": " + e.method);
        // A new rig for each method, since an accepted action changes the state the next one would
        // be judged in.
        RecorderRig rig(situation.recorder);
        rig.start();
        situation.reach(rig);
        const View before = rig.app->view();
        // Discards what reaching the situation logged, so that the log read after a refusal holds
        // only what the request itself caused.
        rig.take();
        const Answer answer = ask(rig, e.method);
        if (e.refusal.empty()) {
            EXPECT_TRUE(answer.done) << answer.code << ": " << answer.reason;
            // An accepted action is free to change view and log, so the checks below apply to
            // refusals only.
            continue;
        }
        EXPECT_FALSE(answer.done);
        EXPECT_EQ(answer.code, InstanceCommands::kRefused);
        EXPECT_EQ(answer.reason, e.refusal);
        // A refusal changes nothing: no window step, no grab, no recorder call.
        rig.platform.scheduler.runDue();
        EXPECT_EQ(rig.take(), Log{});
        EXPECT_EQ(rig.app->view(), before);
    }
}

void nothing(RecorderRig&) {}

// Area recording only runs once the countdown is over; before that the program would not yet count
// as recording.
void recordArea(RecorderRig& rig) {
    rig.beginAreaRecording();
    rig.countDown();
}

void openCapture(RecorderRig& rig) {
    rig.platform.tray.click("capture");
    rig.platform.scheduler.runDue();
    ASSERT_EQ(rig.app->view(), View::capture);
}

TEST(InstanceCommandsTest, WhatIsRefusedAndWhy) {
    // Stop gets the same reason with or without a recorder, because in both cases nothing is
    // running that could be stopped.
    expectAnswers({"no recorder", false, nothing},
                  {{"recordArea", "screen recording is not available here"},
                   {"recordScreen", "screen recording is not available here"},
                   {"quick", "screen recording is not available here"},
                   {"stop", "nothing is being recorded"}});
    expectAnswers({"idle", true, nothing}, {{"stop", "nothing is being recorded"}});
    // The wording depends on the request: starting another recording is told that one is already
    // running, while capture and quick are told only that one is running.
    expectAnswers({"recording", true, recordArea},
                  {{"capture", "a recording is running"},
                   {"quick", "a recording is running"},
                   {"recordArea", "a recording is already running"},
                   {"recordScreen", "a recording is already running"}});
    expectAnswers({"capture open", true, openCapture},
                  {{"capture", "a capture is already open"},
                   {"recordArea", "a capture is already open"},
                   {"recordScreen", "a capture is already open"},
                   {"quick", "a capture is already open"},
                   {"stop", "nothing is being recorded"}});
}

TEST(InstanceCommandsTest, EachActionRunsItsFlow) {
    struct Case {
        std::string method;
        View view;
        // Tells capture and recordArea apart, as both end in the capture view.
        bool recordMode;
    };
    const std::vector<Case> cases = {
        {"capture", View::capture, false},
        {"recordArea", View::capture, true},
        {"recordScreen", View::recording, false},
        {"quick", View::overlay, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        RecorderRig rig;
        rig.start();
        rig.take();
        EXPECT_TRUE(ask(rig, c.method).done);
        rig.platform.scheduler.runDue();
        EXPECT_EQ(rig.app->view(), c.view);
        EXPECT_EQ(rig.app->state().recordMode, c.recordMode);
        const Log log = rig.take();
        // Exactly one grab counts, so a flow that grabbed twice would fail as well. Area selection
        // and the quick overlay need a picture to work on; recording the whole screen does not.
        const bool grabbed = std::count(log.begin(), log.end(), "grab.grabScreen") == 1;
        EXPECT_EQ(grabbed, c.view != View::recording) << "the whole screen is recorded ungrabbed";
        EXPECT_EQ(rig.app->recording().active(), c.view == View::recording);
    }
}

TEST(InstanceCommandsTest, QuickAgainClosesTheQuickOverlayAsItsShortcutDoes) {
    RecorderRig rig;
    rig.start();
    ASSERT_TRUE(ask(rig, "quick").done);
    ASSERT_EQ(rig.app->view(), View::overlay);
    // The second request is answered as done, not refused: closing the overlay is what it asks
    // for.
    EXPECT_TRUE(ask(rig, "quick").done);
    rig.platform.scheduler.runDue();
    EXPECT_EQ(rig.app->view(), View::home);
    EXPECT_FALSE(rig.app->windowVisible());
}

TEST(InstanceCommandsTest, StopIsAnsweredOnceTheRecorderFinishedTheFile) {
    RecorderRig rig;
    rig.start();
    recordArea(rig);
    // Holds back the recorder's answer to stop, as if the file were still being written, until
    // release() lets it through.
    rig.recorder.hold("stop");
    rig.take();
    const MethodChannel instance(rig.platform.messenger, "pictavo/instance");
    Task<EncodableValue> reply = instance.invokeMethod("stop");
    // Five seconds without a reply show that no timeout answers early, and the count of one that
    // the recorder was not asked again meanwhile.
    rig.platform.scheduler.advance(5s);
    EXPECT_EQ(rig.recorder.count("stop"), 1u);
    EXPECT_FALSE(reply.isDone()) << "answered before the file was finished";
    ASSERT_TRUE(rig.recorder.release("stop"));
    rig.dropOldScreens();
    rig.platform.scheduler.runDue();
    ASSERT_TRUE(reply.isDone());
    EXPECT_NO_THROW(reply.takeResult());
    EXPECT_FALSE(rig.app->recording().active());
    EXPECT_EQ(rig.app->view(), View::home);
}

TEST(InstanceCommandsTest, QuitIsAnsweredFirstThenEndsTheProgram) {
    RecorderRig rig;
    rig.start();
    rig.take();
    const MethodChannel instance(rig.platform.messenger, "pictavo/instance");
    Task<EncodableValue> reply = instance.invokeMethod("quit");
    // Checked without running the scheduler: the reply must already be there when the call
    // returns, while the exit is only scheduled. Otherwise the process could end with the other
    // launch still waiting.
    ASSERT_TRUE(reply.isDone());
    EXPECT_NO_THROW(reply.takeResult());
    EXPECT_FALSE(rig.platform.process.exitStatus) << "the answer must go out before the exit";
    rig.platform.scheduler.runDue();
    EXPECT_EQ(rig.take(), Log{"process.exit 0"});
}

TEST(InstanceCommandsTest, QuitDuringARecordingSavesItFirst) {
    RecorderRig rig;
    rig.start();
    recordArea(rig);
    rig.take();
    EXPECT_TRUE(ask(rig, "quit").done);
    rig.dropOldScreens();
    rig.platform.scheduler.runDue();
    const Log log = rig.take();
    // std::find gives the end of the log for a missing line, so both are asserted before their
    // order is compared.
    const auto stop = std::find(log.begin(), log.end(), "recorder.stop");
    const auto exit = std::find(log.begin(), log.end(), "process.exit 0");
    ASSERT_NE(stop, log.end());
    ASSERT_NE(exit, log.end());
    EXPECT_LT(stop, exit);
    // The quit and the end of the recording could each lead to an exit; only one may happen.
    EXPECT_EQ(std::count(log.begin(), log.end(), "process.exit 0"), 1);
}

// The controller of `rig`, made but not started.
void makeController(RecorderRig& rig) {
    // Emplaced first, as the dependencies below dereference it.
    rig.recorderService.emplace(rig.facilities);
    rig.app = std::make_unique<AppController>(
        AppController::Dependencies{rig.facilities, rig.settingsService, rig.trayService,
                                    rig.themeMode, rig.dialogs, rig.hostChannel, rig.captureService,
                                    rig.clipboardService, rig.uploadService, *rig.recorderService});
}

TEST(InstanceCommandsTest, AnActionDuringStartUpWaitsUntilStartUpIsComplete) {
    RecorderRig rig;
    makeController(rig);
    // Built by hand on the unstarted controller, so the request can be made before start() has
    // run.
    InstanceCommands commands(*rig.app);
    Task<EncodableValue> reply = commands.answer(MethodCall{"capture", {}});
    rig.platform.scheduler.advance(1s);
    EXPECT_FALSE(reply.isDone());
    EXPECT_EQ(rig.take(), Log{}) << "nothing happens before start-up";
    rig.app->start();
    ASSERT_TRUE(rig.app->isBootstrapped());
    // The waiting request has to notice the finished start-up and open its capture within 50 ms.
    rig.platform.scheduler.advance(50ms);
    ASSERT_TRUE(reply.isDone());
    EXPECT_NO_THROW(reply.takeResult());
    EXPECT_EQ(rig.app->view(), View::capture);
}

TEST(InstanceCommandsTest, AStartUpThatNeverCompletesIsReportedInTime) {
    RecorderRig rig;
    makeController(rig);  // and never started
    InstanceCommands commands(*rig.app);
    Task<EncodableValue> reply = commands.answer(MethodCall{"capture", {}});
    // Brackets the limit: 100 ms before kStartUpWait the request is still waiting, and 200 ms
    // later, 100 ms past the limit, it must have been refused.
    rig.platform.scheduler.advance(InstanceCommands::kStartUpWait - 100ms);
    EXPECT_FALSE(reply.isDone());
    rig.platform.scheduler.advance(200ms);
    ASSERT_TRUE(reply.isDone());
    try {
        reply.takeResult();
        ADD_FAILURE() << "answered as done";
    } catch (const PlatformError& e) {
        EXPECT_EQ(e.code(), InstanceCommands::kRefused);
        EXPECT_EQ(e.message(), "Pictavo has not finished starting");
    }
    EXPECT_EQ(rig.app->view(), View::home);
    EXPECT_EQ(rig.take(), Log{});
}

TEST(InstanceCommandsTest, UnknownAndMalformedRequestsGetAnErrorReply) {
    RecorderRig rig;
    rig.start();
    rig.take();
    // Method names are matched exactly: a capital letter or a hyphenated spelling is unknown, and
    // the name comes back unchanged in the message.
    for (const std::string method : {"somethingElse", "", "Capture", "record-area"}) {
        SCOPED_TRACE(method);
        const Answer answer = ask(rig, method);
        EXPECT_FALSE(answer.done);
        EXPECT_EQ(answer.code, InstanceCommands::kUnknownMethod);
        EXPECT_EQ(answer.reason, "Pictavo does not know \"" + method + "\"");
    }
    // Bytes that are no method call at all.
    Task<std::optional<ByteBuffer>> reply =
        rig.platform.messenger.send("pictavo/instance", ByteBuffer{0xFF, 0x00, 0x13});
    // Even bytes that cannot be decoded get a reply, so the sender is not left waiting for one.
    ASSERT_TRUE(reply.isDone());
    const std::optional<ByteBuffer> bytes = reply.takeResult();
    ASSERT_TRUE(bytes);
    try {
        // Decoding an error envelope throws, so reaching the next line means the reply was a
        // success.
        decodeEnvelope(*bytes);
        ADD_FAILURE() << "a malformed call was answered as done";
    } catch (const PlatformError& e) {
        EXPECT_EQ(e.code(), "malformed-call");
    }
    EXPECT_EQ(rig.take(), Log{});
    EXPECT_EQ(rig.app->view(), View::home);
}

}  // namespace
}  // namespace pictavo::app_test
