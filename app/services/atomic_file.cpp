#include "app/services/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace pictavo {
namespace {

constexpr std::string_view kTempInfix = ".tmp-";

[[noreturn]] void throwErrno(int error, const std::string& what) {
    throw std::system_error(error, std::generic_category(), what);
}

struct SplitPath {
    std::string folder;
    std::string name;
};

SplitPath splitPath(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return {".", path};
    }
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

std::string joinPath(const std::string& folder, std::string_view name) {
    std::string result = folder;
    if (result.empty() || result.back() != '/') {
        result += '/';
    }
    result += name;
    return result;
}

// Links at the target are followed to the file they name, so a settings file that the user
// links from elsewhere (a dotfiles repository) stays linked and its real file is replaced, even
// when that file does not exist yet. Whatever is found there must be a regular file: a rename
// would otherwise replace a device, a pipe or a socket that a link leads to with our file.
std::string resolveTarget(const std::string& path) {
    std::string current = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        if (::lstat(current.c_str(), &info) != 0) {
            return current;  // nothing there yet (or unreachable: the write will tell)
        }
        if (!S_ISLNK(info.st_mode)) {
            if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
                throwErrno(EINVAL, "cannot write " + path + ": " + current +
                                       " is not a regular file, so it is left as it is");
            }
            return current;
        }
        std::string target(PATH_MAX, '\0');
        const ssize_t length = ::readlink(current.c_str(), target.data(), target.size());
        if (length < 0 || static_cast<std::size_t>(length) >= target.size()) {
            throwErrno(length < 0 ? errno : ENAMETOOLONG, "cannot follow the link " + current);
        }
        target.resize(static_cast<std::size_t>(length));
        current = target.front() == '/' ? target : joinPath(splitPath(current).folder, target);
    }
    throwErrno(ELOOP, "cannot write " + path);
}

// Removes temporary files of earlier writes to the same target whose writer has died: a live
// writer holds the flock of its temporary file until it has renamed it.
void removeAbandonedTempFiles(const std::string& folder, const std::string& namePrefix) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return;
    }
    const int dirFd = ::dirfd(dir);
    std::vector<std::string> candidates;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name.size() > namePrefix.size() && name.substr(0, namePrefix.size()) == namePrefix) {
            candidates.emplace_back(name);
        }
    }
    for (const std::string& name : candidates) {
        const int fd =
            ::openat(dirFd, name.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) {
            continue;
        }
        struct stat opened {};
        struct stat named {};
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 &&
            S_ISREG(opened.st_mode) &&
            ::fstatat(dirFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
            ::unlinkat(dirFd, name.c_str(), 0);
        }
        ::close(fd);
    }
    ::closedir(dir);
}

// The open temporary file; removes it unless it was renamed into place.
class TempFile {
public:
    TempFile(const std::string& folder, const std::string& namePrefix) {
        // A concurrent clean-up may take a fresh file for abandoned in the moment between its
        // creation and its lock; then it is unlinked and a new one is made.
        for (int attempt = 0; attempt < 8; ++attempt) {
            std::string pattern = joinPath(folder, namePrefix) + "XXXXXX";
            fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
            if (fd_ < 0) {
                throwErrno(errno, "cannot create a temporary file in " + folder);
            }
            path_ = std::move(pattern);
            struct stat info {};
            if (::flock(fd_, LOCK_EX) == 0 && ::fstat(fd_, &info) == 0 && info.st_nlink > 0) {
                return;
            }
            ::close(fd_);
            fd_ = -1;
        }
        throwErrno(EAGAIN, "cannot create a temporary file in " + folder);
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
        if (!renamed_ && !path_.empty()) {
            ::unlink(path_.c_str());
        }
    }

    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    void markRenamed() { renamed_ = true; }

private:
    int fd_ = -1;
    std::string path_;
    bool renamed_ = false;
};

}  // namespace

std::string atomicTempPrefix(const std::string& path) {
    const SplitPath split = splitPath(path);
    return joinPath(split.folder, "." + split.name + std::string(kTempInfix));
}

void writeFileAtomically(const std::string& requestedPath, std::string_view contents, mode_t mode,
                         const AtomicWriteHooks& hooks) {
    const auto write = hooks.write ? hooks.write : [](int fd, const void* data, std::size_t size) {
        return ::write(fd, data, size);
    };
    const auto fsync = hooks.fsync ? hooks.fsync : [](int fd) { return ::fsync(fd); };
    const auto rename = hooks.rename ? hooks.rename : [](const char* from, const char* to) {
        return ::rename(from, to);
    };

    const std::string path = resolveTarget(requestedPath);
    const SplitPath split = splitPath(path);
    if (split.name.empty()) {
        throwErrno(EISDIR, "cannot write " + path);
    }
    const std::string namePrefix = "." + split.name + std::string(kTempInfix);

    TempFile temp(split.folder, namePrefix);
    const auto fail = [&](const std::string& step) {
        const int error = errno;
        throwErrno(error, step + " " + temp.path() + " for " + path);
    };

    if (::fchmod(temp.fd(), mode) != 0) {
        fail("cannot set the mode of");
    }
    std::size_t written = 0;
    while (written < contents.size()) {
        const ssize_t n = write(temp.fd(), contents.data() + written, contents.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail("cannot write");
        }
        if (n == 0) {
            errno = EIO;
            fail("cannot write");
        }
        written += static_cast<std::size_t>(n);
    }
    if (fsync(temp.fd()) != 0) {
        fail("cannot flush");
    }
    if (rename(temp.path().c_str(), path.c_str()) != 0) {
        fail("cannot rename");
    }
    temp.markRenamed();

    const int dirFd = ::open(split.folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0) {
        throwErrno(errno,
                   "cannot open the folder " + split.folder + " to flush it after writing " + path);
    }
    // Some file systems cannot flush a folder (EINVAL); the rename is then as durable as they
    // make it.
    if (fsync(dirFd) != 0 && errno != EINVAL) {
        const int error = errno;
        ::close(dirFd);
        throwErrno(error, "cannot flush the folder " + split.folder + " after writing " + path);
    }
    ::close(dirFd);

    removeAbandonedTempFiles(split.folder, namePrefix);
}

void createDirectories(const std::string& path, mode_t mode) {
    if (path.empty()) {
        throwErrno(ENOENT, "cannot create a folder with an empty path");
    }
    std::size_t end = 0;
    while (end != std::string::npos) {
        end = path.find('/', end + 1);
        const std::string prefix = path.substr(0, end);
        if (prefix.empty() || prefix.back() == '/') {
            continue;  // the root, or a doubled separator
        }
        struct stat info {};
        if (::stat(prefix.c_str(), &info) == 0) {
            if (!S_ISDIR(info.st_mode)) {
                throwErrno(ENOTDIR,
                           "cannot create the folder " + path + ": " + prefix + " is not a folder");
            }
            continue;
        }
        if (errno != ENOENT) {
            throwErrno(errno, "cannot create the folder " + path + ": cannot examine " + prefix);
        }
        if (::mkdir(prefix.c_str(), mode) != 0) {
            const int error = errno;
            if (error == EEXIST && ::stat(prefix.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
                continue;  // made by someone else in the meantime
            }
            throwErrno(error, "cannot create the folder " + prefix);
        }
    }
}

}  // namespace pictavo
