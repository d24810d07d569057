#include "recorder/plugin/loaded_recording_engine.h"

#include <utility>

#include "recorder/plugin/recording_engine_factory.h"

namespace pictavo::recorder {
namespace {

// A session of the module's engine, which keeps the module loaded while it lives.
class ModuleSession final : public RecordingSession {
public:
    ModuleSession(std::shared_ptr<RecorderModule> module, std::unique_ptr<RecordingSession> session)
        : module_(std::move(module)), session_(std::move(session)) {}

    RecordingInfo info() const override { return session_->info(); }
    void pause() override { session_->pause(); }
    void resume() override { session_->resume(); }
    void stop() override { session_->stop(); }
    void setOverlay(std::span<const std::uint8_t> rgba, int width, int height) override {
        session_->setOverlay(rgba, width, height);
    }
    void setOverlayBlending(bool on) override { session_->setOverlayBlending(on); }
    std::optional<std::string> failure() const override { return session_->failure(); }

private:
    // Declared first so that it goes last, after the session's code has run its destructor.
    std::shared_ptr<RecorderModule> module_;
    std::unique_ptr<RecordingSession> session_;
};

}  // namespace

LoadedRecordingEngine::LoadedRecordingEngine(std::vector<std::string> modulePaths)
    : modulePaths_(std::move(modulePaths)) {}

LoadedRecordingEngine::~LoadedRecordingEngine() = default;

std::unique_ptr<RecordingSession> LoadedRecordingEngine::start(const RecordingOptions& options) {
    const Loaded& loaded = this->loaded();
    return std::make_unique<ModuleSession>(loaded.module, loaded.engine->start(options));
}

std::vector<AudioDevice> LoadedRecordingEngine::listAudioDevices() {
    return loaded().engine->listAudioDevices();
}

const LoadedRecordingEngine::Loaded& LoadedRecordingEngine::loaded() {
    const std::lock_guard lock(mutex_);
    if (loaded_) {
        return *loaded_;
    }
    std::string errors;
    for (const std::string& path : modulePaths_) {
        try {
            auto module = RecorderModule::open(path);
            const auto create = reinterpret_cast<PictavoRecordingEngineFactory>(
                module->symbol(PICTAVO_RECORDING_ENGINE_FACTORY));
            auto next = std::make_unique<Loaded>();
            create(next->engine);
            next->module = std::move(module);
            loaded_ = std::move(next);
            return *loaded_;
        } catch (const RecordingError& e) {
            errors += errors.empty() ? "" : "; ";
            errors += e.what();
        }
    }
    throw RecordingError("The recorder could not be loaded (" +
                         (errors.empty() ? std::string("no module to load") : errors) + ")");
}

}  // namespace pictavo::recorder
