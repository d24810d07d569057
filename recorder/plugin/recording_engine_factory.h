#pragma once

#include <memory>

#include "recorder/plugin/recording_engine.h"

// The one entry point of the recorder module (libpictavo-recorder.so). The program loads the
// module on first use so that FFmpeg, the encoders and libpulse stay out of a tray program that
// never records. The name carries the interface's version: a module built against another
// RecordingEngine is refused for a missing symbol instead of crashing in a wrong vtable.
#define PICTAVO_RECORDING_ENGINE_FACTORY "pictavo_create_recording_engine_v1"

extern "C" {

// Fills engine with a new engine; throws RecordingError. The engine and every session it
// starts run code of the module, so the module must stay loaded until all of them are gone.
using PictavoRecordingEngineFactory =
    void (*)(std::unique_ptr<pictavo::recorder::RecordingEngine>& engine);

void pictavo_create_recording_engine_v1(
    std::unique_ptr<pictavo::recorder::RecordingEngine>& engine);
}
