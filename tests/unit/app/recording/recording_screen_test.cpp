/*
 * Drives a recording session and its screen through countdown, recording, pausing, drawing and
 * stopping, with neither real time nor a real recorder. Calls go from the session through the
 * recorder service and a local messenger to a fake, which logs them and can hold back, fail or
 * replace an answer. A manual scheduler moves the clock only when a test says so, and the outcome
 * arrives through callbacks that append to lists in the fixture. The screen refers to the session
 * and the session asks the screen for its region, so makeScreen() has to build both before start()
 * is called.
 */
#include "app/recording/recording_screen.h"

#include "app/recording/recording_session.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "app/components/toolbar/toolbar_buttons.h"
#include "app/recording/recording_status.h"
#include "app/theme/fonts.h"
#include "core/async/manual_scheduler.h"
#include "core/channel/local_messenger.h"
#include "unit/app/recording/fake_recorder.h"

namespace pictavo {
namespace {

using namespace std::chrono_literals;
using testing::FakeRecorder;

// The left and top edges both lie at 100, so a point on the drawing surface and the same point in
// the window differ by (100, 100).
const QRectF kArea(100, 100, 400, 300);
const QSize kWindow(1280, 800);

// The service's clock. expectedPath() spells out this same moment, with 9:05:02 written as
// "09-05-02", so the two have to change together.
QDateTime march7() {
    return QDateTime(QDate(2026, 3, 7), QTime(9, 5, 2));
}

// "setClickThrough" as the recorder read it.
struct ClickThrough {
    bool enabled = false;
    bool captureAll = false;
    std::vector<QRectF> rects;
};

// Throws or crashes when an argument is missing or has another type, which is enough for a test:
// the reader accepts only the full set of three arguments.
ClickThrough readClickThrough(const MethodCall& call) {
    ClickThrough read;
    read.enabled = call.arguments.find("enabled")->asBool().value();
    read.captureAll = call.arguments.find("captureAll")->asBool().value();
    const EncodableList& numbers = *call.arguments.find("rects")->asList();
    // The rectangles travel as one flat list, four numbers each: left, top, width, height. Eight
    // numbers give two rectangles, read at i = 0 and i = 4; an incomplete group at the end is left
    // out.
    for (std::size_t i = 0; i + 3 < numbers.size(); i += 4) {
        read.rects.emplace_back(*numbers[i].asNumber(), *numbers[i + 1].asNumber(),
                                *numbers[i + 2].asNumber(), *numbers[i + 3].asNumber());
    }
    return read;
}

// A rectangle of `widget` (all of it by default) in the coordinates of its window.
QRectF inWindow(const QWidget& widget, std::optional<QRect> part = std::nullopt) {
    const QRect local = part.value_or(widget.rect());
    // Only the corner is mapped, because going from a widget to its window shifts a rectangle and
    // leaves its size alone.
    return QRectF(QPointF(widget.mapTo(widget.window(), local.topLeft())), QSizeF(local.size()));
}

class RecordingScreenTest : public ::testing::Test {
protected:
    void SetUp() override { loadAppFonts(); }
    // A countdown still waiting on the clock ends once it sees its screen gone.
    void TearDown() override {
        // The screen goes first because it holds a reference to the session. The clock moves last,
        // while the scheduler and the lists the callbacks write to still exist; a minute is well
        // beyond the three-second countdowns used here.
        screen.reset();
        session.reset();
        scheduler.advance(1min);
    }

    std::string folder() const { return temp.path().toStdString() + "/videos"; }
    std::string expectedPath() const { return folder() + "/Pictavo 2026-03-07 09-05-02.mp4"; }

    // Can be called several times in one test, and each call replaces both objects. The recorder,
    // the service, the clock and the result lists carry over, so a test that loops has to clear
    // the lists it checks or compare against earlier counts.
    void makeScreen(std::int64_t countdown, std::optional<QRectF> region = kArea,
                    QSize window = kWindow) {
        const RecordingSettings settings(
            RecordingSettings::Fields{.countdown = countdown, .folder = folder()});
        // The old screen must go before the assignment below destroys the session it refers to.
        // The region callback looks up `screen` only when it is called, so the new session can
        // exist before there is a screen again.
        screen.reset();
        session = std::make_unique<RecordingSession>(
            RecordingSession::Inputs{
                .region = [this] { return screen->region(); },
                .settings = settings,
                .countdown = true,
                .onDone = [this](std::string path) { done.push_back(std::move(path)); },
                .onError = [this](std::string message) { errors.push_back(std::move(message)); },
                .onWarning =
                    [this](std::string message) { warnings.push_back(std::move(message)); },
            },
            service, scheduler);
        screen = std::make_unique<RecordingScreen>(
            PictavoPalette::dark(), region,
            RecordingScreen::Services{.session = *session,
                                      .recorder = service,
                                      .scheduler = scheduler,
                                      .askText = [this]() -> Task<std::optional<std::string>> {
                                          ++textAsked;
                                          co_return typedText;
                                      }});
        screen->resize(window);
        screen->show();
    }

    // Shown and counted down: recording.
    void startRecording(std::optional<QRectF> region = kArea, QSize window = kWindow) {
        // A countdown of zero needs no clock movement, so the recording time starts at 00:00
        // wherever the clock stands. The ASSERT at the end leaves only this helper when it fails;
        // the calling test goes on.
        makeScreen(0, region, window);
        session->start();
        scheduler.runDue();
        ASSERT_EQ(session->stage(), RecordingScreen::Stage::recording);
    }

    void stopScreen() {
        // detach() lets the stop run on without anyone awaiting it, and runDue() then runs what is
        // already due. A "stop" call held by the recorder stays unanswered after this.
        session->stop().detach();
        scheduler.runDue();
    }

    std::vector<ClickThrough> clickThroughs() const {
        std::vector<ClickThrough> sent;
        for (const MethodCall& call : recorder.callsOf("setClickThrough")) {
            sent.push_back(readClickThrough(call));
        }
        return sent;
    }

    // Nothing in the fixture creates the folder, so its existence shows that a path was asked for.
    // That works for the first recording of a test only, since the folder stays afterwards.
    bool folderExists() const { return QDir(QString::fromStdString(folder())).exists(); }

    // The order of these members matters. Initializers run from top to bottom, and `directories`,
    // `recorder` and `service` use members above them; destruction runs the other way, so the
    // session and the screen go before the things they use.
    QTemporaryDir temp;
    ManualScheduler scheduler;
    LocalMessenger messenger;
    testing::FakeDirectories directories{temp.path().toStdString()};
    std::vector<std::string> done;
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
    // What the "Add text" dialog answers.
    std::optional<std::string> typedText;
    int textAsked = 0;
    FakeRecorder recorder{messenger};
    RecorderService service{messenger, directories, true, march7};
    std::unique_ptr<RecordingSession> session;
    std::unique_ptr<RecordingScreen> screen;
};

TEST_F(RecordingScreenTest, CountsThreeTwoOneASecondEachThenAsksForAPathAndStarts) {
    makeScreen(3);
    session->start();
    // Times since the start, not steps: the loop advances by the difference to now(). Each number
    // is checked at both ends of its second, so 3 must still show at 999 ms and 2 must show at
    // 1000 ms.
    const std::vector<std::pair<std::chrono::milliseconds, int>> shown = {
        {0ms, 3}, {999ms, 3}, {1000ms, 2}, {1999ms, 2}, {2000ms, 1}, {2999ms, 1}};
    for (const auto& [at, value] : shown) {
        scheduler.advance(at - scheduler.now());
        EXPECT_EQ(session->countdownValue(), value) << at.count();
        EXPECT_EQ(session->stage(), RecordingScreen::Stage::countdown) << at.count();
        EXPECT_EQ(recorder.count("start"), 0u) << at.count();
        EXPECT_FALSE(folderExists()) << "no path asked for yet at " << at.count();
    }
    // From 2999 ms to 3000 ms, the end of the third second. The folder, the "start" call and the
    // recording stage all have to appear within this one millisecond.
    scheduler.advance(1ms);
    EXPECT_TRUE(folderExists());
    const std::vector<MethodCall> starts = recorder.callsOf("start");
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(*starts[0].arguments.find("path"), EncodableValue(expectedPath()));
    EXPECT_EQ(*starts[0].arguments.find("left"), EncodableValue(100.0));
    EXPECT_EQ(*starts[0].arguments.find("width"), EncodableValue(400.0));
    EXPECT_EQ(session->stage(), RecordingScreen::Stage::recording);
    EXPECT_EQ(screen->controlsBar()->state().status, RecordingControlsBar::Status::recording);
    EXPECT_NE(screen->toolbar(), nullptr);
}

TEST_F(RecordingScreenTest, ACountdownOfZeroStartsAtOnce) {
    makeScreen(0);
    EXPECT_EQ(screen->controlsBar()->status()->text(), QStringLiteral("Starting…"));
    session->start();
    EXPECT_EQ(recorder.count("start"), 1u);
    // The clock has not moved and the scheduler was not even run: start() itself got as far as the
    // recorder's answer.
    EXPECT_EQ(scheduler.now(), 0ms);
    EXPECT_EQ(session->stage(), RecordingScreen::Stage::recording);
    EXPECT_EQ(screen->controlsBar()->status()->text(), QStringLiteral("00:00"));
}

TEST_F(RecordingScreenTest, TheWholeWindowIsRecordedWithoutARegion) {
    // Without a region the recorded area starts at (0, 0) and takes the window's size. 900 by 700
    // differs from kWindow, so the numbers must come from this window.
    makeScreen(0, std::nullopt, QSize(900, 700));
    session->start();
    const MethodCall start = recorder.callsOf("start").at(0);
    EXPECT_EQ(*start.arguments.find("left"), EncodableValue(0.0));
    EXPECT_EQ(*start.arguments.find("top"), EncodableValue(0.0));
    EXPECT_EQ(*start.arguments.find("width"), EncodableValue(900.0));
    EXPECT_EQ(*start.arguments.find("height"), EncodableValue(700.0));
}

TEST_F(RecordingScreenTest, StopDuringTheCountdownCancelsWithoutTellingTheRecorder) {
    makeScreen(3);
    session->start();
    // Half a second before the countdown would end, with 1 on display. The stop is reported
    // through onError at once, and the countdown that is still waiting must notice it when it
    // wakes at 3000 ms.
    scheduler.advance(2500ms);
    stopScreen();
    EXPECT_EQ(errors, std::vector<std::string>{""});
    EXPECT_EQ(session->stage(), RecordingScreen::Stage::stopping);
    // The countdown's last second runs out before the owner removes the screen: still nothing.
    scheduler.advance(5s);
    EXPECT_EQ(recorder.count("start"), 0u);
    EXPECT_EQ(recorder.count("stop"), 0u);
    EXPECT_FALSE(folderExists());
    // The session has already reported its end, so another stop must not add a second entry.
    stopScreen();
    EXPECT_EQ(errors, std::vector<std::string>{""});
    EXPECT_TRUE(done.empty());
}

TEST_F(RecordingScreenTest, StopWhileRecordingSendsStopThenReportsThePath) {
    startRecording();
    // Keeps the answer back, which separates what happens on sending "stop" (the stage changes)
    // from what happens on its answer (the path is reported).
    recorder.hold("stop");
    session->stop().detach();
    EXPECT_EQ(session->stage(), RecordingScreen::Stage::stopping);
    EXPECT_EQ(recorder.count("stop"), 1u);
    EXPECT_TRUE(done.empty());
    stopScreen();  // a second stop while the first waits
    EXPECT_EQ(recorder.count("stop"), 1u);
    ASSERT_TRUE(recorder.release("stop"));
    // Checked without running the scheduler: the answer itself resumes the waiting stop and leads
    // to onDone.
    EXPECT_EQ(done, std::vector<std::string>{expectedPath()});
    EXPECT_TRUE(errors.empty());
    stopScreen();
    EXPECT_EQ(recorder.count("stop"), 1u);
    EXPECT_EQ(done.size(), 1u);
}

TEST_F(RecordingScreenTest, AFailedStopOrStartReportsTheRecordersMessageOrAFixedOne) {
    struct Case {
        std::string method;
        std::optional<std::string> message;
        std::string expected;
        RecordingScreen::Stage stageAfter;
    };
    // With a message from the recorder, that message is reported; without one, a fixed sentence
    // that depends on the failed method takes its place. Either way the session ends in the
    // stopping stage and no path is reported.
    const std::vector<Case> cases = {
        {"stop", "Disk full", "Disk full", RecordingScreen::Stage::stopping},
        {"stop", std::nullopt, "The recording could not be saved.",
         RecordingScreen::Stage::stopping},
        {"start", "No screen", "No screen", RecordingScreen::Stage::stopping},
        {"start", std::nullopt, "The recording could not start.", RecordingScreen::Stage::stopping},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method + " " + c.message.value_or("(no message)"));
        errors.clear();
        done.clear();
        // The recorder is shared by all cases, so a failure left from the case before would break
        // "start" or "stop" here as well.
        recorder.failures.clear();
        recorder.failures.emplace(c.method, PlatformError("failed", c.message));
        makeScreen(0);
        // startRecording() would not do, because it asserts the recording stage, which a failed
        // "start" never reaches.
        session->start();
        scheduler.runDue();
        if (c.method == "stop") {
            stopScreen();
        }
        EXPECT_EQ(errors, std::vector<std::string>{c.expected});
        EXPECT_TRUE(done.empty());
        EXPECT_EQ(session->stage(), c.stageAfter);
        // Already ended: a stop afterwards reports nothing more.
        stopScreen();
        EXPECT_EQ(errors.size(), 1u);
        EXPECT_TRUE(done.empty());
    }
}

TEST_F(RecordingScreenTest, AStopWhileTheRecorderStartsStopsItOnceItAnswersAndDropsTheFile) {
    makeScreen(0);
    recorder.hold("start");
    session->start();
    ASSERT_EQ(recorder.waiting("start"), 1u);
    stopScreen();
    EXPECT_EQ(errors, std::vector<std::string>{""});
    // While "start" is unanswered the user gets the result at once, but the recorder gets no
    // "stop" yet; that call has to follow the answer.
    EXPECT_EQ(recorder.count("stop"), 0u);
    // What the recorder wrote in the meantime.
    QFile partial(QString::fromStdString(expectedPath()));
    // Opening for writing creates the file but not its folder, so this also relies on the folder
    // having been made when the path was asked for.
    ASSERT_TRUE(partial.open(QIODevice::WriteOnly));
    partial.close();
    ASSERT_TRUE(recorder.release("start"));
    // Now the recorder is really running, so it is stopped and the file removed. The session
    // reported its end earlier, hence neither a second error nor a path.
    EXPECT_EQ(recorder.methods().back(), "stop");
    EXPECT_EQ(recorder.count("stop"), 1u);
    EXPECT_FALSE(partial.exists());
    EXPECT_EQ(session->stage(), RecordingScreen::Stage::stopping);
    EXPECT_EQ(errors, std::vector<std::string>{""});
    EXPECT_TRUE(done.empty());
}

TEST_F(RecordingScreenTest, ARemovedSessionStillReportsTheStopItWasWaitingFor) {
    startRecording();
    recorder.hold("stop");
    session->stop().detach();
    // What the owner may do meanwhile.
    screen.reset();
    // The stop is still waiting for its answer at this point. Whatever it needs to report the
    // path, the callback included, must therefore outlive the session; reading it from the session
    // after the answer would touch freed memory.
    session.reset();
    ASSERT_TRUE(recorder.release("stop"));
    EXPECT_EQ(done, std::vector<std::string>{expectedPath()});
}

TEST_F(RecordingScreenTest, ASessionRemovedWhileTheRecorderStartsStopsItOnceItAnswers) {
    makeScreen(0);
    recorder.hold("start");
    session->start();
    // No stop() was called here, unlike in the tests above: removing the session is the only sign
    // that the recording is unwanted. The late answer must still lead to "stop", or the recorder
    // would run on with no owner, and no callback may fire.
    screen.reset();
    session.reset();
    ASSERT_TRUE(recorder.release("start"));
    EXPECT_EQ(recorder.methods().back(), "stop");
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(done.empty());
    EXPECT_TRUE(warnings.empty());
}

TEST_F(RecordingScreenTest, APushUnderWayWhenTheScreenGoesSendsNothingMore) {
    startRecording();
    recorder.hold("setOverlay");
    screen->editor().pickPen(false);
    scheduler.advance(LiveOverlayPush::kInterval);
    ASSERT_EQ(recorder.waiting("setOverlay"), 1u);
    // Changes the drawing state while the first push is still unanswered. If the push looked at
    // the editor again after its answer, it would reach for a screen that is gone by then.
    screen->editor().setColor(0xFF00FF00);
    screen.reset();
    ASSERT_TRUE(recorder.release("setOverlay"));
    scheduler.advance(1s);
    EXPECT_EQ(recorder.count("setOverlay"), 1u);
}

TEST_F(RecordingScreenTest, AWarningOfTheRecorderIsPassedOnOnce) {
    // Both passes use the same recorder, so the "start" reply is replaced each time. A warning
    // that is empty is expected to be dropped; another one must arrive once and not come back
    // during five seconds of recording.
    for (const std::string warning : {"", "Recording without sound."}) {
        SCOPED_TRACE(warning);
        warnings.clear();
        recorder.replies["start"] = EncodableMap{
            {"width", 1920}, {"height", 1080}, {"codec", "h264"}, {"warning", warning}};
        startRecording();
        scheduler.advance(5s);
        EXPECT_EQ(warnings,
                  warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{warning});
    }
}

TEST_F(RecordingScreenTest, PausedTimeDoesNotCount) {
    startRecording();
    RecordingControlsBar& bar = *screen->controlsBar();
    EXPECT_EQ(bar.pauseButton()->toolTip(), QStringLiteral("Pause"));
    scheduler.advance(7s);
    EXPECT_EQ(bar.status()->text(), QStringLiteral("00:07"));
    QTest::mouseClick(bar.pauseButton(), Qt::LeftButton);
    scheduler.runDue();
    EXPECT_EQ(recorder.methods().back(), "pause");
    EXPECT_TRUE(session->paused());
    EXPECT_EQ(bar.state().status, RecordingControlsBar::Status::paused);
    EXPECT_EQ(bar.status()->dotColor(), QColor::fromRgba(0xFFFFB454));
    EXPECT_EQ(bar.pauseButton()->toolTip(), QStringLiteral("Resume"));
    // A minute passes on the clock but not in the recording. With 7 s before the pause and 3 s
    // after it, the time must read 00:10 at the end and not 01:10.
    scheduler.advance(1min);
    EXPECT_EQ(bar.status()->text(), QStringLiteral("00:07"));
    EXPECT_EQ(screen->timeText(), QStringLiteral("00:07"));
    QTest::mouseClick(bar.pauseButton(), Qt::LeftButton);
    scheduler.runDue();
    EXPECT_EQ(recorder.methods().back(), "resume");
    EXPECT_FALSE(session->paused());
    EXPECT_EQ(bar.status()->dotColor(), QColor::fromRgba(0xFFE5484D));
    scheduler.advance(3s);
    EXPECT_EQ(bar.status()->text(), QStringLiteral("00:10"));
}

TEST_F(RecordingScreenTest, AFailedPauseOrResumeChangesNothing) {
    // In the first pass "pause" fails while recording. In the second a working pause comes first
    // and "resume" fails, so the failure is armed only after that pause.
    for (const bool resuming : {false, true}) {
        SCOPED_TRACE(resuming);
        recorder.failures.clear();
        startRecording();
        if (resuming) {
            session->togglePause().detach();
            ASSERT_TRUE(session->paused());
        }
        recorder.failures.emplace(resuming ? "resume" : "pause", PlatformError("failed"));
        const QString before = screen->timeText();
        session->togglePause().detach();
        // The state is the one from before the failed call: running in the first pass, paused in
        // the second.
        EXPECT_EQ(session->paused(), resuming);
        scheduler.advance(4s);
        // Paused the time stands still, running it goes on.
        EXPECT_EQ(screen->timeText() == before, resuming);
        EXPECT_EQ(screen->controlsBar()->state().status,
                  resuming ? RecordingControlsBar::Status::paused
                           : RecordingControlsBar::Status::recording);
    }
}

TEST_F(RecordingScreenTest, ASecondPauseWhileTheFirstWaitsIsIgnored) {
    startRecording();
    recorder.hold("pause");
    session->togglePause().detach();
    // This toggle arrives before the first is answered and is dropped, not queued: paused()
    // changes on the answer, and no "resume" follows by itself. Once "pause" is answered, the next
    // toggle works as usual.
    session->togglePause().detach();
    EXPECT_EQ(recorder.count("pause"), 1u);
    EXPECT_EQ(recorder.count("resume"), 0u);
    EXPECT_FALSE(session->paused());
    ASSERT_TRUE(recorder.release("pause"));
    EXPECT_TRUE(session->paused());
    session->togglePause().detach();
    EXPECT_EQ(recorder.count("resume"), 1u);
    EXPECT_FALSE(session->paused());
}

TEST_F(RecordingScreenTest, PauseDoesNothingOutsideTheRecording) {
    makeScreen(3);
    session->start();
    EXPECT_FALSE(screen->controlsBar()->pauseButton()->isEnabled());
    // Tried twice, once in the countdown and once after the stop. The disabled button does not
    // cover this, since togglePause() is called directly.
    session->togglePause().detach();
    scheduler.advance(500ms);
    stopScreen();
    session->togglePause().detach();
    EXPECT_EQ(recorder.count("pause"), 0u);
    EXPECT_FALSE(session->paused());
}

TEST_F(RecordingScreenTest, TheControlsBarGoesBelowAboveOrInsideTheArea) {
    struct Case {
        const char* name;
        QRectF area;
        QSize window;
        QPoint expected;
    };
    // The bar is 236 by 48 and centred on the area: 100 + (400 - 236) / 2 = 182. Below it leaves a
    // gap of 12, so 400 + 12 = 412. With the area ending at 780 that would overrun the window, so
    // it goes above: 500 - 12 - 48 = 440. Sideways it keeps 8 from the edges, as in 1280 - 236 - 8
    // = 1036; in a window narrower than the bar the left margin wins.
    const std::vector<Case> cases = {
        {"below", QRectF(100, 100, 400, 300), kWindow, {182, 412}},
        {"above near the bottom", QRectF(100, 500, 400, 280), kWindow, {182, 440}},
        {"inside when it fills the screen", QRectF(0, 0, 1280, 800), kWindow, {522, 736}},
        {"at the far left", QRectF(0, 100, 100, 100), kWindow, {8, 212}},
        {"at the far right", QRectF(1180, 100, 100, 100), kWindow, {1036, 212}},
        {"narrow window", QRectF(0, 0, 200, 100), QSize(200, 800), {8, 112}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The calculation is checked by itself first, then the position of the real bar, so a
        // failure shows which of the two is off.
        EXPECT_EQ(RecordingControlsBar::placement(c.area, QSizeF(c.window)), QPointF(c.expected));
        makeScreen(3, c.area, c.window);
        EXPECT_EQ(screen->controlsBar()->pos(), c.expected);
        EXPECT_EQ(screen->controlsBar()->size(), QSize(236, 48));
    }
}

TEST_F(RecordingScreenTest, EscapeClosesThePanelThenDropsTheToolAndNeverStops) {
    startRecording();
    screen->editor().pickPen(false);
    screen->editor().setPanel(ToolbarPanel::color);
    // Each press undoes one layer: first the panel, with the pen kept, then the pen. The third
    // finds nothing left to close and must not reach the recording.
    QTest::keyClick(screen.get(), Qt::Key_Escape);
    EXPECT_EQ(screen->editor().panel(), ToolbarPanel::none);
    EXPECT_EQ(screen->editor().tool(), AnnotationTool::pen);
    QTest::keyClick(screen.get(), Qt::Key_Escape);
    EXPECT_EQ(screen->editor().tool(), std::nullopt);
    QTest::keyClick(screen.get(), Qt::Key_Escape);
    scheduler.advance(1s);
    EXPECT_EQ(recorder.count("stop"), 0u);
    EXPECT_EQ(session->stage(), RecordingScreen::Stage::recording);
    EXPECT_TRUE(errors.empty());
}

TEST_F(RecordingScreenTest, TheTimeTellsTheRecordingOnceTheRecorderAnswered) {
    makeScreen(3);
    session->start();
    EXPECT_EQ(screen->controlsBar()->status()->toolTip(), QString());
    EXPECT_EQ(screen->controlsBar()->status()->dotColor(), PictavoPalette::dark().textMuted());
    // Ends the countdown and sends "start". The tooltip describes the recording from then on;
    // during the countdown it has to be empty.
    scheduler.advance(3s);
    EXPECT_EQ(screen->controlsBar()->status()->toolTip(),
              QStringLiteral("1920×1080 · h264 · 30 fps"));
}

TEST_F(RecordingScreenTest, TheDrawingSurfaceCoversTheAreaOnlyWhileRecordingWithATool) {
    makeScreen(3);
    session->start();
    // The tool is picked before recording begins, so the surface must also appear when the stage
    // changes, not just when the tool does.
    screen->editor().pickPen(false);
    EXPECT_FALSE(screen->drawingSurface()->isVisible()) << "counting down";
    scheduler.advance(3s);
    ASSERT_EQ(session->stage(), RecordingScreen::Stage::recording);
    DrawingSurface& surface = *screen->drawingSurface();
    EXPECT_TRUE(surface.isVisible());
    EXPECT_EQ(QRectF(surface.geometry()), kArea);
    screen->editor().setTool(std::nullopt);
    EXPECT_FALSE(surface.isVisible()) << "no tool";
    screen->editor().pickPen(false);
    ASSERT_TRUE(surface.isVisible());

    QTest::mousePress(&surface, Qt::LeftButton, {}, QPoint(10, 20));
    QTest::mouseMove(&surface, QPoint(40, 30));
    QTest::mouseMove(&surface, QPoint(90, 60));
    QTest::mouseRelease(&surface, Qt::LeftButton, {}, QPoint(90, 60));
    ASSERT_EQ(screen->editor().annotations().size(), 1u);
    const auto* line = std::get_if<FreehandAnnotation>(screen->editor().annotations()[0].get());
    ASSERT_NE(line, nullptr);
    ASSERT_GE(line->points.size(), 2u);
    // Lines are kept in window coordinates: the press at (10, 20) on the surface becomes (110,
    // 120) and the release at (90, 60) becomes (190, 160). Only the ends are fixed; the number of
    // points between them is left open.
    EXPECT_EQ(line->points.front(), QPointF(110, 120));
    EXPECT_EQ(line->points.back(), QPointF(190, 160));

    stopScreen();
    EXPECT_FALSE(surface.isVisible()) << "stopping";
}

TEST_F(RecordingScreenTest, EscapeInTheMiddleOfADrawingKeepsTheLineDrawnSoFar) {
    makeScreen(0);
    session->start();
    ASSERT_EQ(session->stage(), RecordingScreen::Stage::recording);
    screen->editor().pickPen(false);
    DrawingSurface& surface = *screen->drawingSurface();
    QTest::mousePress(&surface, Qt::LeftButton, {}, QPoint(10, 20));
    QTest::mouseMove(&surface, QPoint(40, 30));
    QTest::mouseMove(&surface, QPoint(90, 60));
    ASSERT_TRUE(screen->editor().draft().has_value());
    // No panel is open, so this press drops the pen and hides the surface in mid-drag. The draft
    // has to become an annotation here, because the release below can no longer finish it.
    QTest::keyClick(screen.get(), Qt::Key_Escape);
    EXPECT_FALSE(surface.isVisible());
    EXPECT_FALSE(screen->editor().draft().has_value()) << "a half-drawn line left behind";
    EXPECT_EQ(screen->editor().annotations().size(), 1u);
    // The button comes up later over the desktop: nothing more happens.
    QTest::mouseRelease(&surface, Qt::LeftButton, {}, QPoint(90, 60));
    EXPECT_EQ(screen->editor().annotations().size(), 1u);
}

TEST_F(RecordingScreenTest, TapsOnTheDrawingSurfacePlaceStampsAndAskedTextAtWindowPoints) {
    struct Case {
        const char* name;
        AnnotationTool tool;
        std::optional<std::string> typed;
        int asked;
        std::optional<Annotation> added;
    };
    const QPointF at(130, 150);  // (30, 50) on the surface
    // The typed text is trimmed, so "  Look here " is stored as "Look here". Text of blanks alone
    // trims to nothing and adds no mark, the same as a cancelled dialog, though the dialog was
    // shown in both cases. A plain click with the pen neither asks nor draws.
    const std::vector<Case> cases = {
        {"stamp", AnnotationTool::stamp, std::nullopt, 0,
         StampAnnotation{.kind = StampKind::check, .center = at, .size = 36}},
        {"text", AnnotationTool::text, "  Look here ", 1,
         TextAnnotation{.position = at, .text = "Look here", .fontSize = 22}},
        {"blank text", AnnotationTool::text, " \t ", 1, std::nullopt},
        {"cancelled text", AnnotationTool::text, std::nullopt, 1, std::nullopt},
        {"pen", AnnotationTool::pen, std::nullopt, 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        typedText = c.typed;
        textAsked = 0;
        // A new screen for each case, so its list of marks starts out empty and can be compared
        // with the one expected mark.
        startRecording();
        screen->editor().setTool(c.tool);
        ASSERT_TRUE(screen->drawingSurface()->isVisible());
        QTest::mouseClick(screen->drawingSurface(), Qt::LeftButton, {}, QPoint(30, 50));
        EXPECT_EQ(textAsked, c.asked);
        const AnnotationList& marks = screen->editor().annotations();
        ASSERT_EQ(marks.size(), c.added ? 1u : 0u);
        if (c.added) {
            EXPECT_EQ(*marks[0], *c.added);
        }
    }
}

TEST_F(RecordingScreenTest, TheFirstHitAreaSyncAlwaysSendsTheControlsBar) {
    makeScreen(3);
    session->start();
    scheduler.runDue();
    const std::vector<ClickThrough> sent = clickThroughs();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].enabled);
    EXPECT_FALSE(sent[0].captureAll);
    // During the countdown the controls bar is the only part that takes the pointer; elsewhere
    // clicks pass through to what lies beneath.
    EXPECT_EQ(sent[0].rects, std::vector<QRectF>{inWindow(*screen->controlsBar())});
}

TEST_F(RecordingScreenTest, HitAreasFollowTheToolAndThePanelAndOnlyChangesAreSent) {
    startRecording();
    scheduler.runDue();
    AnnotationToolbar& toolbar = *screen->toolbar();
    // The bar and the panel are placed in the screen's coordinates.
    const QRectF bar = inWindow(*screen, toolbar.barRect());
    const QRectF controls = inWindow(*screen->controlsBar());
    ASSERT_FALSE(bar.isEmpty());
    std::vector<ClickThrough> sent = clickThroughs();
    ASSERT_FALSE(sent.empty());
    EXPECT_FALSE(sent.back().captureAll);
    // The rectangles are compared in order: toolbar bar, open panel if there is one, controls bar
    // last.
    EXPECT_EQ(sent.back().rects, (std::vector<QRectF>{bar, controls}));

    // Later counts build on this one: the tool adds one message, the panel another, and closing
    // both a third.
    const std::size_t settled = sent.size();
    scheduler.advance(RecordingSession::kTick * 4);
    EXPECT_EQ(clickThroughs().size(), settled) << "the ticks changed nothing";

    screen->editor().pickPen(false);
    scheduler.runDue();
    sent = clickThroughs();
    ASSERT_EQ(sent.size(), settled + 1);
    EXPECT_TRUE(sent.back().captureAll);

    screen->editor().setPanel(ToolbarPanel::color);
    scheduler.runDue();
    sent = clickThroughs();
    ASSERT_EQ(sent.size(), settled + 2);
    // Read only after the panel is open and the scheduler has run, when its place is known.
    const QRect panel = toolbar.panelRect();
    ASSERT_FALSE(panel.isEmpty());
    EXPECT_EQ(sent.back().rects, (std::vector<QRectF>{bar, inWindow(*screen, panel), controls}));

    // Both keys come before one runDue(), so the two changes go out as a single message: settled +
    // 3, not settled + 4.
    QTest::keyClick(screen.get(), Qt::Key_Escape);  // the panel
    QTest::keyClick(screen.get(), Qt::Key_Escape);  // the tool
    scheduler.runDue();
    sent = clickThroughs();
    ASSERT_EQ(sent.size(), settled + 3);
    EXPECT_FALSE(sent.back().captureAll);
    EXPECT_EQ(sent.back().rects, (std::vector<QRectF>{bar, controls}));
    scheduler.advance(RecordingSession::kTick * 2);
    EXPECT_EQ(clickThroughs().size(), settled + 3);
}

TEST_F(RecordingScreenTest, ChoosingAToolOnTheToolbarMakesTheWindowTakeThePointer) {
    startRecording();
    scheduler.runDue();
    BarButton* eraser = screen->toolbar()->button(AnnotationToolbar::Entry::eraser);
    ASSERT_NE(eraser, nullptr);
    // A click on the real button, where other tests set the tool on the editor, so the way from
    // the toolbar through the editor to the recorder is covered too.
    QTest::mouseClick(eraser, Qt::LeftButton);
    scheduler.runDue();
    EXPECT_EQ(screen->editor().tool(), AnnotationTool::eraser);
    ASSERT_FALSE(clickThroughs().empty());
    EXPECT_TRUE(clickThroughs().back().captureAll);
}

TEST_F(RecordingScreenTest, EscapeDuringTheCountdownPushesAClearOverlayBeforeStart) {
    makeScreen(3);
    session->start();
    QTest::keyClick(screen.get(), Qt::Key_Escape);
    scheduler.advance(LiveOverlayPush::kInterval);
    ASSERT_EQ(recorder.count("setOverlay"), 1u);
    const MethodCall overlay = recorder.callsOf("setOverlay")[0];
    // Null pixels stand for a clear overlay. Nothing was drawn, so there is no image to send.
    EXPECT_TRUE(overlay.arguments.find("rgba")->isNull());
    EXPECT_EQ(recorder.count("start"), 0u);
    // Takes the clock past the end of the countdown. Starting must not push the same clear overlay
    // a second time.
    scheduler.advance(3s);
    EXPECT_EQ(recorder.count("start"), 1u);
    EXPECT_EQ(recorder.count("setOverlay"), 1u);
}

}  // namespace
}  // namespace pictavo
