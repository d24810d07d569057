#include "recorder/plugin/native_recording_engine.h"
#include "recorder/plugin/recording_engine_factory.h"

extern "C" void pictavo_create_recording_engine_v1(
    std::unique_ptr<pictavo::recorder::RecordingEngine>& engine) {
    engine = std::make_unique<pictavo::recorder::NativeRecordingEngine>();
}
