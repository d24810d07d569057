#pragma once

#include <sys/mount.h>

#include <string>

namespace pictavo::test_files {

// A small tmpfs laid over a test's own folder, for faults that live in the file system: a disk
// that fills up, a folder that turns read-only. Mounting needs root; tests skip without it. The
// mount is taken away (lazily, so open files do not keep it) when the object goes.
class ScopedTmpfs {
public:
    ScopedTmpfs(std::string folder, const std::string& size) : folder_(std::move(folder)) {
        const std::string options = "size=" + size;
        mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ScopedTmpfs(const ScopedTmpfs&) = delete;
    ScopedTmpfs& operator=(const ScopedTmpfs&) = delete;
    ~ScopedTmpfs() {
        if (mounted_) {
            ::umount2(folder_.c_str(), MNT_DETACH);
        }
    }

    bool mounted() const { return mounted_; }

    // Nothing in the folder can be created, changed, renamed or removed from now on.
    bool makeReadOnly() {
        return mounted_ &&
               ::mount(nullptr, folder_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    std::string folder_;
    bool mounted_ = false;
};

}  // namespace pictavo::test_files
