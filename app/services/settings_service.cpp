#include "app/services/settings_service.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "app/models/settings_format_error.h"
#include "app/services/atomic_file.h"

namespace pictavo {
namespace {

// The whole file, or none when it is missing, not a regular file, too large or unreadable.
std::optional<std::string> readSmallFile(const std::string& path, std::size_t maxSize) {
    // Non-blocking so that a FIFO in the file's place cannot hang the start-up; it makes no
    // difference to a regular file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return std::nullopt;
    }
    std::optional<std::string> result;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        static_cast<std::size_t>(info.st_size) <= maxSize) {
        std::string text;
        char buffer[16384];
        bool failed = false;
        while (true) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n < 0 || text.size() + static_cast<std::size_t>(n) > maxSize) {
                failed = true;
                break;
            }
            if (n == 0) {
                break;
            }
            text.append(buffer, static_cast<std::size_t>(n));
        }
        if (!failed) {
            result = std::move(text);
        }
    }
    ::close(fd);
    return result;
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
        const auto limitNesting = [](int depth, Json::parse_event_t event, Json&) {
            if ((event == Json::parse_event_t::object_start ||
                 event == Json::parse_event_t::array_start) &&
                depth >= SettingsService::kMaxNesting) {
                throw SettingsFormatError("settings nested too deeply");
            }
            return true;
        };
        const Json value = Json::parse(text.begin(), text.end(), limitNesting);
        if (!value.is_object()) {
            return std::nullopt;
        }
        return AppSettings::fromJson(value);
    } catch (...) {
        // Not JSON (nlohmann's parse_error, which covers invalid UTF-8 and NUL bytes), a wrong
        // type (SettingsFormatError), or out of memory: the file is unusable.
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

AppSettings SettingsService::loadNow() const {
    try {
        const std::string folder = directories_.applicationSupportDirectory();
        createDirectories(folder);
        if (const auto text = readSmallFile(filePathIn(folder), kMaxFileSize)) {
            return parseSettingsText(*text);
        }
    } catch (...) {
        // The folder cannot be created or examined: nothing to read.
    }
    return AppSettings{};
}

void SettingsService::saveNow(const AppSettings& settings) {
    const std::string text = encodeSettings(settings);
    const std::lock_guard lock(saveMutex_);
    const std::string folder = directories_.applicationSupportDirectory();
    createDirectories(folder);
    writeFileAtomically(filePathIn(folder), text, 0600, writeHooks_);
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
