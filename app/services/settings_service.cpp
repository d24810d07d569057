#include "app/services/settings_service.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <system_error>
#include <utility>

#include "app/services/atomic_file.h"
#include "app/services/settings_json_parser.h"

namespace pictavo {
namespace {

// What was found at the settings file's place.
struct FileRead {
    enum class Found { nothing, text, unusable, other };
    Found found = Found::nothing;
    std::string text;
};

// The whole file, when it is a regular file no larger than `maxSize` that can be read. A regular
// file that cannot be read whole is `unusable`; a folder, pipe or device is `other`.
FileRead readSmallFile(const std::string& path, std::size_t maxSize) {
    // Non-blocking so that a FIFO in the file's place cannot hang the start-up; it makes no
    // difference to a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) {
            return {};  // missing, or a link to nothing
        }
        return {S_ISREG(info.st_mode) ? FileRead::Found::unusable : FileRead::Found::other, {}};
    }
    FileRead result{FileRead::Found::unusable, {}};
    struct stat info {};
    if (::fstat(fd, &info) == 0 && !S_ISREG(info.st_mode)) {
        result.found = FileRead::Found::other;
    } else if (static_cast<std::size_t>(info.st_size) <= maxSize) {
        char buffer[16384];
        while (true) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0 || result.text.size() + static_cast<std::size_t>(n) > maxSize) {
                result.text.clear();
                break;
            }
            if (n == 0) {
                result.found = FileRead::Found::text;
                break;
            }
            result.text.append(buffer, static_cast<std::size_t>(n));
        }
    }
    ::close(fd);
    return result;
}

std::string today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

// Renames `from` to `to` unless `to` exists (then EEXIST). File systems without an exclusive
// rename (some network and FUSE ones) get a check before a plain rename instead.
bool renameExclusively(const char* from, const char* to) {
    if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    struct stat info {};
    if (::lstat(to, &info) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from, to) == 0;
}

// Renames the file a link at `path` leads to (or `path` itself) to "<name>.broken-<date>" in its
// folder, never over an existing file. Answers the new path, or none.
std::optional<std::string> moveAside(const std::string& path) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) {
        return std::nullopt;
    }
    const std::string base = std::string(resolved) + ".broken-" + today();
    for (int n = 1; n < 100; ++n) {
        const std::string kept = n == 1 ? base : base + "-" + std::to_string(n);
        if (renameExclusively(resolved, kept.c_str())) {
            return kept;
        }
        if (errno != EEXIST) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

}  // namespace

std::string encodeSettings(const AppSettings& settings) {
    return settings.toJson().dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<AppSettings> tryParseSettingsText(std::string_view text) noexcept {
    // nlohmann's lexer takes a NUL byte for the end of the input and would ignore whatever
    // follows it; JSON text never holds a raw NUL, so such a file is not JSON.
    if (text.find('\0') != std::string_view::npos) {
        return std::nullopt;
    }
    try {
        // Copying and comparing JSON values recurses, so a deeply nested value (even under an
        // unknown key) would overflow the stack later on: such a text is refused while parsing.
        const std::optional<Json> value = parseSettingsJson(text, SettingsService::kMaxNesting);
        if (!value || !value->is_object()) {
            return std::nullopt;
        }
        return AppSettings::fromJson(*value);
    } catch (...) {
        // A wrong type (SettingsFormatError), or out of memory: the file is unusable.
        return std::nullopt;
    }
}

AppSettings parseSettingsText(std::string_view text) noexcept {
    if (auto settings = tryParseSettingsText(text)) {
        return std::move(*settings);
    }
    return AppSettings{};
}

SettingsService::SettingsService(const UserDirectories& directories, AtomicWriteHooks writeHooks)
    : directories_(directories), writeHooks_(std::move(writeHooks)) {}

namespace {

std::string filePathIn(std::string folder) {
    if (folder.empty() || folder.back() != '/') {
        folder += '/';
    }
    return folder + std::string(SettingsService::kFileName);
}

}  // namespace

std::string SettingsService::settingsFilePath() const {
    return filePathIn(directories_.applicationSupportDirectory());
}

AppSettings SettingsService::loadNow() {
    const std::lock_guard lock(mutex_);
    unreadable_.reset();
    try {
        const std::string folder = directories_.applicationSupportDirectory();
        createDirectories(folder);
        const std::string path = filePathIn(folder);
        const FileRead file = readSmallFile(path, kMaxFileSize);
        if (file.found == FileRead::Found::text) {
            if (auto settings = tryParseSettingsText(file.text)) {
                return std::move(*settings);
            }
        }
        if (file.found == FileRead::Found::text || file.found == FileRead::Found::unusable) {
            unreadable_ = UnreadableSettingsFile{path, moveAside(path)};
        }
    } catch (...) {
        // The folder cannot be created or examined: nothing to read.
    }
    return AppSettings{};
}

std::optional<UnreadableSettingsFile> SettingsService::unreadableFile() const {
    const std::lock_guard lock(mutex_);
    return unreadable_;
}

void SettingsService::saveNow(const AppSettings& settings) {
    const std::string text = encodeSettings(settings);
    const std::lock_guard lock(mutex_);
    const std::string folder = directories_.applicationSupportDirectory();
    createDirectories(folder);
    const std::string path = filePathIn(folder);
    if (unreadable_ && !unreadable_->keptAs && unreadable_->path == path) {
        unreadable_->keptAs = moveAside(path);
        if (!unreadable_->keptAs && errno == ENOENT) {
            unreadable_.reset();  // gone in the meantime: nothing left to keep
        } else if (!unreadable_->keptAs) {
            throw std::system_error(
                errno, std::generic_category(),
                "the unreadable " + path + " cannot be renamed, so it is not replaced");
        }
    }
    writeFileAtomically(path, text, 0600, writeHooks_);
}

// Both coroutines do all their work before they first return: nothing is awaited, so the
// reference parameter is used only while the caller's argument is alive, and two saves started
// one after the other finish in that order.
Task<AppSettings> SettingsService::load() {
    co_return loadNow();
}

Task<void> SettingsService::save(const AppSettings& settings) {
    saveNow(settings);
    co_return;
}

}  // namespace pictavo
