#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace pictavo {

// The system calls the atomic writer makes that can fail for reasons outside the program (a
// full disk, an I/O error). Tests replace them to inject those failures; everything else uses
// the defaults, which are the plain system calls.
struct AtomicWriteHooks {
    std::function<ssize_t(int fd, const void* data, std::size_t size)> write{};
    std::function<int(int fd)> fsync{};
    std::function<int(const char* from, const char* to)> rename{};
};

// Replaces the file at `path` with `contents` so that any reader, and the file after a crash or
// power loss at any moment, sees either the whole old content or the whole new content:
//
//  1. a new temporary file with a unique name beside the target (".<name>.tmp-XXXXXX", mode
//     `mode`), locked with flock while it is being written;
//  2. all of `contents` written, then fsync;
//  3. renamed over the target, then the folder fsynced so the rename itself is durable.
//
// A symbolic link at `path` is followed (through any chain of links) and the file it names is
// replaced, or made when it does not exist yet; the links stay. When `path` or the file a link
// names is neither a regular file nor missing (a device, a pipe, a socket), nothing is written.
//
// On any failure the temporary file is removed, the old file is left as it was, and
// std::system_error is thrown naming the step, the path and the system's reason.
//
// A process killed during steps 1 to 3 leaves its temporary file behind (the target is intact).
// Such leftovers are removed by the next successful write to the same target: a leftover whose
// flock can be taken belongs to no living writer.
void writeFileAtomically(const std::string& path, std::string_view contents, mode_t mode = 0600,
                         const AtomicWriteHooks& hooks = {});

// Creates `path` and any missing parent folders, each new one with `mode`. Throws
// std::system_error when a folder cannot be created or a part of the path is not a folder.
void createDirectories(const std::string& path, mode_t mode = 0700);

// The pattern temporary files of `path` are named by, for tests and clean-up: the folder,
// and the prefix of the file names.
std::string atomicTempPrefix(const std::string& path);

}  // namespace pictavo
