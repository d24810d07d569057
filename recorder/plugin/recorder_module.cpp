#include "recorder/plugin/recorder_module.h"

#include <dlfcn.h>

#include "recorder/engine/recording_options.h"

namespace pictavo::recorder {
namespace {

std::string lastLoaderError() {
    const char* error = dlerror();
    return error ? error : "unknown error";
}

}  // namespace

std::shared_ptr<RecorderModule> RecorderModule::open(const std::string& path) {
    // RTLD_NOW: a module missing one of its libraries fails here, with the library's name,
    // not in the middle of a recording.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        throw RecordingError(lastLoaderError());
    }
    return std::shared_ptr<RecorderModule>(new RecorderModule(handle));
}

RecorderModule::~RecorderModule() {
    dlclose(handle_);
}

void* RecorderModule::symbol(const char* name) const {
    dlerror();
    void* address = dlsym(handle_, name);
    if (!address) {
        throw RecordingError(lastLoaderError());
    }
    return address;
}

}  // namespace pictavo::recorder
