#pragma once

#include <QCoreApplication>

#include "app/recording/recording_screen.h"
#include "app/recording/recording_session.h"
#include "unit/app/controller/app_controller_fixture.h"
#include "unit/app/recording/fake_recorder.h"

namespace pictavo::app_test {

using namespace std::chrono_literals;
using testing::FakeRecorder;

inline const QRectF kArea(100, 100, 400, 300);
// The dark palette's background, as the fake window logs it.
inline const std::string kOpaqueBackground =
    "window.setBackgroundColor " + std::to_string(0xFF04141Au);
inline const Log kSeeThrough = {"window.setBackgroundColor 0", "window.setAlwaysOnTop true"};
inline const Log kCoverScreen = {"window.setTitleBarStyle hidden false",
                                 "host.setOverlayMode true"};
inline const Log kNormalChrome = {"host.setOverlayMode false",
                                  "window.setTitleBarStyle normal true"};

// The tray's icon and menu while a recording runs, and back after it.
inline const Log kTrayRecording = {
    "tray.setIcon :/assets/images/tray_icon_recording.png",
    "tray.setContextMenu capture,stop_recording,toggle_pause,sign_in,options,help,about,exit"};
inline const Log kTrayIdle = {
    "tray.setIcon :/assets/images/tray_icon_template.png template",
    "tray.setContextMenu capture,record_area,record_screen,sign_in,options,help,about,exit"};

// A controller whose host has a recorder; the recorder's calls go into the shared log.
struct RecorderRig : AppRig {
    explicit RecorderRig(bool withRecorder = true) { facilities.recorderAvailable = withRecorder; }
    // A countdown still waiting on the clock ends once it sees its screen gone.
    ~RecorderRig() {
        app.reset();
        platform.scheduler.advance(1min);
    }

    RecordingScreen* recordingScreen() { return app->widget().findChild<RecordingScreen*>(); }
    // Lets the screens replaced meanwhile go, as the next turn of the event loop would.
    void dropOldScreens() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // The capture overlay in record mode, then its "Record" with kArea.
    void beginAreaRecording() {
        platform.tray.click("record_area");
        platform.scheduler.runDue();
        ASSERT_EQ(app->view(), View::capture);
        runDetached(app->recording().beginRecording(kArea));
        platform.scheduler.runDue();
        ASSERT_EQ(app->view(), View::recording);
    }
    // The default countdown of three seconds run out: the recorder records.
    void countDown() {
        platform.scheduler.advance(3s);
        ASSERT_NE(recordingScreen(), nullptr);
        ASSERT_EQ(app->recording().session()->stage(), RecordingSession::Stage::recording);
    }

    FakeRecorder recorder{platform.messenger, &platform.log};
};

}  // namespace pictavo::app_test
