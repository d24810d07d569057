#include "recorder/plugin/native_recording_engine.h"

#include "recorder/engine/recorder.h"

namespace pictavo::recorder {
namespace {

class NativeSession final : public RecordingSession {
public:
    explicit NativeSession(std::unique_ptr<Recorder> recorder) : recorder_(std::move(recorder)) {}

    RecordingInfo info() const override { return recorder_->info(); }
    void pause() override { recorder_->pause(); }
    void resume() override { recorder_->resume(); }
    void stop() override { recorder_->stop(); }
    void setOverlay(std::span<const std::uint8_t> rgba, int width, int height) override {
        recorder_->setOverlay(rgba, width, height);
    }
    void setOverlayBlending(bool on) override { recorder_->setOverlayBlending(on); }
    std::optional<std::string> failure() const override { return recorder_->failure(); }

private:
    std::unique_ptr<Recorder> recorder_;
};

}  // namespace

std::unique_ptr<RecordingSession> NativeRecordingEngine::start(const RecordingOptions& options) {
    return std::make_unique<NativeSession>(Recorder::start(options));
}

std::vector<AudioDevice> NativeRecordingEngine::listAudioDevices() {
    return recorder::listAudioDevices();
}

}  // namespace pictavo::recorder
