#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "app/models/app_settings.h"
#include "app/services/atomic_file.h"
#include "core/async/task.h"
#include "core/platform/user_directories.h"

namespace pictavo {

// The settings file's text: compact JSON (no spaces, no line breaks) in UTF-8. A string that is
// not valid UTF-8 (a display name cut in the middle of a character) is written with U+FFFD in
// place of each broken sequence, so saving never fails on it and the file stays valid JSON.
std::string encodeSettings(const AppSettings& settings);

// The record that a settings file's text holds, or none when the text is not JSON (invalid
// UTF-8 and NUL bytes included), its top level is not an object, a listed key holds a value of
// the wrong type, or it nests deeper than SettingsService::kMaxNesting. Never throws.
std::optional<AppSettings> tryParseSettingsText(std::string_view text) noexcept;

// What `load` makes of a file's text: the record, or the defaults. Never throws.
AppSettings parseSettingsText(std::string_view text) noexcept;

// A settings file that was there but could not be used (not JSON, a value of the wrong type, too
// large, unreadable). It is moved aside rather than overwritten by the next save.
struct UnreadableSettingsFile {
    std::string path;
    // Where the file now is ("settings.json.broken-<date>" beside it), or none when it could
    // not be moved; saves then fail rather than replace it.
    std::optional<std::string> keptAs;

    bool operator==(const UnreadableSettingsFile&) const = default;
};

// Reads and writes "settings.json" in the application-support folder.
class SettingsService {
public:
    static constexpr std::string_view kFileName = "settings.json";
    // A settings file is a few hundred bytes; anything larger than this is not read. The bound
    // keeps start-up quick whatever the file holds: the parser is linear, so reading the
    // largest file accepted takes a fraction of a second.
    static constexpr std::size_t kMaxFileSize = 1024 * 1024;
    // Settings nest 4 levels deep (object, recording, binding, modifiers). A text nested deeper
    // than this, even under keys that are not read, is refused (defaults) rather than risk the
    // stack in the recursive copies of deeper values.
    static constexpr int kMaxNesting = 64;

    // `directories` must outlive the service. `writeHooks` replace the writer's system calls
    // (tests inject a full disk or a crash with them).
    explicit SettingsService(const UserDirectories& directories, AtomicWriteHooks writeHooks = {});

    // The stored settings, or the defaults when there is no usable file. Never fails and never
    // writes the file (it creates the application-support folder when missing). A file that is
    // there but unusable is renamed to "settings.json.broken-<date>" (see unreadableFile).
    Task<AppSettings> load();

    // What the last load found unusable, if anything.
    std::optional<UnreadableSettingsFile> unreadableFile() const;

    // Writes `settings` whole, atomically: the file holds the old record or the new one, never
    // a mix, even after a crash. An unusable file that could not be moved aside on load is moved
    // first, and the save fails when it still cannot be. Saves are serialized: the file ends
    // holding the record of the save that ran last (on the UI thread, the one started last). A
    // file-system failure (folder cannot be created, disk full, permission denied) reaches the
    // awaiting caller as std::system_error; the old file is then left as it was.
    Task<void> save(const AppSettings& settings);

    // The same work without a coroutine, on the calling thread.
    AppSettings loadNow();
    void saveNow(const AppSettings& settings);

    // Worked out again on every call: the folder may change with the environment.
    std::string settingsFilePath() const;

private:
    const UserDirectories& directories_;
    AtomicWriteHooks writeHooks_;
    mutable std::mutex mutex_;
    std::optional<UnreadableSettingsFile> unreadable_;
};

}  // namespace pictavo
