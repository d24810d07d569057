#pragma once

#include <memory>
#include <string>

namespace pictavo::recorder {

// A shared library opened with dlopen, closed when the last owner lets go. Whatever runs code
// of the library (an object it made, a function it returned) holds a shared_ptr to it.
class RecorderModule {
public:
    // Throws RecordingError with dlerror's words when the file cannot be loaded.
    static std::shared_ptr<RecorderModule> open(const std::string& path);

    RecorderModule(const RecorderModule&) = delete;
    RecorderModule& operator=(const RecorderModule&) = delete;
    ~RecorderModule();

    // The address of an exported symbol; throws RecordingError when there is none.
    void* symbol(const char* name) const;

private:
    explicit RecorderModule(void* handle) : handle_(handle) {}

    void* handle_;
};

}  // namespace pictavo::recorder
