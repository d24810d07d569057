#include "app/recording/recording_session.h"

#include <cstdio>

#include "core/channel/method_channel.h"

namespace pictavo {

using namespace std::chrono_literals;

RecordingSession::RecordingSession(Inputs inputs, RecorderService& recorder, Scheduler& scheduler,
                                   QObject* parent)
    : QObject(parent),
      inputs_(std::move(inputs)),
      recorder_(recorder),
      scheduler_(scheduler),
      countdownValue_(inputs_.countdown ? static_cast<int>(inputs_.settings.countdown()) : 0),
      stopwatch_(scheduler) {}

RecordingSession::~RecordingSession() = default;

void RecordingSession::start() {
    if (started_) {
        return;
    }
    started_ = true;
    run().detach();
}

Task<void> RecordingSession::run() {
    const AliveGuard::Watch alive = alive_.watch();
    // The recorder outlives the session, which may go while this waits.
    RecorderService& recorder = recorder_;
    // Each step checks that the session is still there and was not stopped meanwhile.
    const auto goingOn = [this, &alive] { return alive && stage_ == Stage::countdown; };
    for (int n = countdownValue_; n > 0; --n) {
        countdownValue_ = n;
        emit changed();
        co_await delay(scheduler_, 1000ms);
        if (!goingOn()) {
            co_return;
        }
    }
    countdownValue_ = 0;
    std::string path = co_await recorder.newRecordingPath(inputs_.settings);
    if (!goingOn()) {
        co_return;
    }
    RecordingInfo info;
    try {
        const QRectF area = inputs_.region();
        info = co_await recorder.start(path, area, inputs_.settings);
    } catch (const PlatformError& e) {
        if (goingOn()) {
            setStage(Stage::stopping);
            inputs_.onError(e.message().value_or("The recording could not start."));
        }
        co_return;
    }
    if (!goingOn()) {
        // Stopped while the recorder was starting: nobody will stop it later, so do it now, and
        // drop the fraction of a second it wrote.
        try {
            co_await recorder.stop();
        } catch (const std::exception&) {
        }
        std::remove(path.c_str());
        co_return;
    }
    if (!info.warning.empty() && inputs_.onWarning) {
        inputs_.onWarning(info.warning);
    }
    info_ = info;
    path_ = std::move(path);
    stopwatch_.start();
    startTicker();
    setStage(Stage::recording);
}

void RecordingSession::startTicker() {
    ticker_ = scheduler_.callAfter(kTick, [this] {
        emit ticked();
        startTicker();
    });
}

void RecordingSession::setStage(Stage stage) {
    stage_ = stage;
    emit changed();
}

Task<void> RecordingSession::togglePause() {
    if (stage_ != Stage::recording || pauseInFlight_) {
        co_return;  // a second press while the first waits would leave the shown state behind
    }
    const AliveGuard::Watch alive = alive_.watch();
    pauseInFlight_ = true;
    const bool resuming = paused_;
    try {
        if (resuming) {
            co_await recorder_.resume();
        } else {
            co_await recorder_.pause();
        }
    } catch (const std::exception&) {
        if (alive) {
            pauseInFlight_ = false;
        }
        co_return;  // nothing changes
    }
    if (!alive) {
        co_return;
    }
    pauseInFlight_ = false;
    if (stage_ != Stage::recording) {
        co_return;  // stopped meanwhile: the time is already settled
    }
    if (resuming) {
        stopwatch_.start();
    } else {
        stopwatch_.stop();
    }
    paused_ = !resuming;
    emit changed();
}

Task<void> RecordingSession::stop() {
    if (stage_ == Stage::stopping) {
        co_return;
    }
    // The callbacks are the owner's and outlive the session, which may go while this waits.
    const Inputs inputs = inputs_;
    if (stage_ == Stage::countdown) {
        setStage(Stage::stopping);
        inputs.onError("");
        co_return;
    }
    stopwatch_.stop();
    ticker_.cancel();
    setStage(Stage::stopping);
    const std::string path = path_;
    RecorderService& recorder = recorder_;
    try {
        co_await recorder.stop();
    } catch (const PlatformError& e) {
        inputs.onError(e.message().value_or("The recording could not be saved."));
        co_return;
    }
    inputs.onDone(path);
}

}  // namespace pictavo
