// A stand-in for the recorder module: the loader's tests load it as the program loads the real one,
// without the screen, the encoders and the sound server.

#include "recorder/engine/sound_server_unreachable.h"
#include "recorder/plugin/recording_engine_factory.h"

namespace pictavo::recorder {
namespace {

class FakeSession final : public RecordingSession {
public:
    explicit FakeSession(const RecordingOptions& options)
        : info_{options.area.width, options.area.height, "fake", ""} {}

    RecordingInfo info() const override { return info_; }
    void pause() override {}
    void resume() override {}
    void stop() override { throw RecordingError("the fake module stops with an error"); }
    void setOverlay(std::span<const std::uint8_t>, int, int) override {}
    void setOverlayBlending(bool) override {}
    std::optional<std::string> failure() const override { return std::nullopt; }

private:
    RecordingInfo info_;
};

// Starts a session for any area but an empty one, and fails the ways the real engine does.
class FakeEngine final : public RecordingEngine {
public:
    std::unique_ptr<RecordingSession> start(const RecordingOptions& options) override {
        if (options.microphone) {
            throw SoundServerUnreachable("the fake module has no sound server");
        }
        if (options.area.width <= 0 || options.area.height <= 0) {
            throw RecordingError("the fake module records no empty area");
        }
        return std::make_unique<FakeSession>(options);
    }
    std::vector<AudioDevice> listAudioDevices() override {
        return {{"fake.monitor", "Fake output", true, true}};
    }
};

}  // namespace
}  // namespace pictavo::recorder

#ifndef FAKE_RECORDER_MODULE_WITHOUT_FACTORY
extern "C" void pictavo_create_recording_engine_v1(
    std::unique_ptr<pictavo::recorder::RecordingEngine>& engine) {
    engine = std::make_unique<pictavo::recorder::FakeEngine>();
}
#endif
