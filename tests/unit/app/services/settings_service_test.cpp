/*
 * Runs SettingsService against real folders and checks what is on disk after each kind of load,
 * save and failure. A save is expected to write a temporary file beside settings.json and rename
 * it into place, so a failed or killed write leaves the old record. A load gives defaults when the
 * file is missing or unusable, and an unusable regular file is moved aside and reported by
 * unreadableFile(). Failures come from an injected write function, a read-only tmpfs, a file-size
 * limit, misplaced files and killed child processes. The fixture does not create the settings
 * folder, so a test that places a file there itself must create it first.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "app/services/settings_service.h"
#include "core/async/block_on.h"
#include "support/file_helpers.h"
#include "support/scoped_tmpfs.h"

namespace pictavo {
namespace {

using test_files::listFolder;
using test_files::readFile;

// The application-support folder is a folder inside a fresh temporary folder.
struct FolderDirectories : UserDirectories {
    std::string folder;
    std::string applicationSupportDirectory() const override { return folder; }
    std::string temporaryDirectory() const override { return "/tmp"; }
    std::string videosDirectory() const override { return "/tmp"; }
    std::string picturesDirectory() const override { return "/tmp"; }
};

// Replaces the whole file. Errors are not reported, so the parent folder must exist already. The
// length comes from the view, so embedded NUL bytes are written too.
void writeFile(const std::string& path, std::string_view text) {
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(text.data(), text.size());
}

// Uses lstat, so a dangling link counts as existing; stat would follow the link and report nothing
// there.
bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

// Every field set here differs from its default, so a record that was really loaded cannot be
// confused with AppSettings(). The name also ends up in saveDirectory, so a long name adds its
// length to the file twice.
AppSettings record(const std::string& name, std::int64_t fps) {
    return AppSettings().copyWith({.themeMode = ThemeMode::light,
                                   .displayName = name,
                                   .recording = RecordingSettings({.fps = fps}),
                                   .saveDirectory = "/home/u/" + name});
}

// Gives each test a temporary folder of its own, which QTemporaryDir removes together with its
// contents when the fixture is destroyed.
class SettingsServiceTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(temp_.isValid());
        // Neither config nor pictavo exists yet, so the first load or save has to create the
        // parent folder as well.
        folder_ = temp_.path().toStdString() + "/config/pictavo";
        file_ = folder_ + "/settings.json";
        directories_.folder = folder_;
    }

    FolderDirectories& dirs() { return directories_; }

    QTemporaryDir temp_;
    std::string folder_;
    std::string file_;
    // The services look the folder up through this object on each call, so it has to outlive them.
    // They are locals of the test bodies and are gone before the fixture is.
    FolderDirectories directories_;
};

TEST_F(SettingsServiceTest, NoFileGivesDefaultsAndWritesNothing) {
    SettingsService service(dirs());
    EXPECT_EQ(service.settingsFilePath(), file_);
    EXPECT_EQ(blockOn(service.load()), AppSettings());
    EXPECT_FALSE(exists(file_));
    // The folder itself is created, private.
    struct stat info {};
    ASSERT_EQ(::stat(folder_.c_str(), &info), 0);
    // The mask keeps the permission bits together with setuid, setgid and sticky, and drops the
    // file type, so an extra special bit would fail the comparison too.
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_TRUE(listFolder(folder_).empty());
}

TEST_F(SettingsServiceTest, SaveThenLoadGivesAnEqualRecord) {
    SettingsService service(dirs());
    const AppSettings saved = record("Zoë", 60).copyWith(
        {.customHotKeyUsage = 0x70042, .customHotKeyModifiers = std::vector<std::string>{"alt"}});
    blockOn(service.save(saved));
    EXPECT_EQ(blockOn(service.load()), saved);
    // A new service (a new program run) reads the same.
    SettingsService again(directories_);
    // loadNow() is the direct form of load(), without a task to wait for. Equality here shows that
    // the record came from the file and not from state held by the first service.
    EXPECT_EQ(again.loadNow(), saved);
}

TEST_F(SettingsServiceTest, FileIsExactlyTheCompactJsonWithMode0600) {
    SettingsService service(dirs());
    blockOn(service.save(AppSettings()));
    // The whole text is compared, so a new field, a changed default or a different member order
    // fails here. Unset optional values are written as null rather than left out.
    EXPECT_EQ(readFile(file_),
              R"({"themeMode":"system","displayName":"","downscaleRetina":true,)"
              R"("recording":{"outputHeight":0,"fps":30,"codec":"auto","rateControl":"vbr",)"
              R"("bitrateKbps":0,"quality":70,"keyframeSeconds":2,"cursor":true,"countdown":3,)"
              R"("systemAudio":true,"systemAudioDevice":null,"microphone":false,)"
              R"("microphoneDevice":null,"folder":null,"hotKeyStartsFullScreen":true,)"
              R"("hotKeyShowsControls":false,"overlayHotKey":{"usage":458779,"modifiers":["alt"]},)"
              R"("recordHotKey":{"usage":458773,"modifiers":["control","alt"]},)"
              R"("pauseHotKey":{"usage":458771,"modifiers":["control","alt"]}},)"
              R"("hotKeyPresetId":"ctrl_shift_s","autoCopyOnCapture":true,)"
              R"("autoUploadOnCapture":false,"saveDirectory":null,"customHotKeyKeyId":null,)"
              R"("customHotKeyUsage":null,"customHotKeyModifiers":[]})");
    struct stat info {};
    ASSERT_EQ(::stat(file_.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    // The temporary file used by the save must be gone once the save has finished.
    EXPECT_EQ(listFolder(folder_), std::vector<std::string>{"settings.json"});
}

TEST_F(SettingsServiceTest, TextIsUtf8AsIs) {
    SettingsService service(dirs());
    blockOn(service.save(AppSettings().copyWith({.displayName = "Zoë 😀 \"q\" \\ \n"})));
    EXPECT_NE(readFile(file_).find("\"displayName\":\"Zoë 😀 \\\"q\\\" \\\\ \\n\""),
              std::string::npos)
        << readFile(file_);
}

TEST_F(SettingsServiceTest, BrokenUtf8InAStringIsReplacedNotFatal) {
    SettingsService service(dirs());
    // The literal is split before the c because a hex escape takes every hex digit that follows:
    // written together, \xfec would be one escape that does not fit in a char.
    const std::string broken = std::string("ab\xff\xfe") + "c" + "\xe2\x82";  // cut € at the end
    ASSERT_NO_THROW(blockOn(service.save(AppSettings().copyWith(
        {.displayName = broken, .saveDirectory = std::string("/tmp/\xc3")}))));
    const AppSettings loaded = blockOn(service.load());
    // The bytes ff and fe each become one U+FFFD (EF BF BD), while the cut-off pair e2 82 becomes
    // a single one. The expected literal is split before the c for the same reason as the input.
    EXPECT_EQ(loaded.displayName(),
              "ab\xEF\xBF\xBD\xEF\xBF\xBD"
              "c\xEF\xBF\xBD");
    EXPECT_EQ(loaded.saveDirectory(), "/tmp/\xEF\xBF\xBD");
    EXPECT_EQ(loaded.themeMode(), ThemeMode::system);
}

// The text is a std::string and not a C string because some cases contain NUL bytes.
struct BadFileCase {
    const char* name;
    std::string text;
};

TEST_F(SettingsServiceTest, UnusableFilesGiveDefaultsAndAreKeptAside) {
    // Most texts carry a dark theme, which differs from the default, so a parser that kept the
    // readable part would fail the comparison with AppSettings(). Texts with NUL bytes give their
    // length explicitly, since the conversion from a plain literal stops at the first NUL: the
    // nulAfter object has 20 characters and the NUL makes 21.
    const std::vector<BadFileCase> cases = {
        {"empty", ""},
        {"spaces", "  \n"},
        {"notJson", "themeMode=dark"},
        {"truncated", R"({"themeMode":"dark","displayName":"A)"},
        {"trailingGarbage", R"({"themeMode":"dark"} x)"},
        {"twoObjects", R"({"themeMode":"dark"}{"themeMode":"light"})"},
        {"array", R"([{"themeMode":"dark"}])"},
        {"null", "null"},
        {"number", "42"},
        {"string", R"("dark")"},
        {"comments", "{/* c */\"themeMode\":\"dark\"}"},
        {"trailingComma", R"({"themeMode":"dark",})"},
        {"singleQuotes", "{'themeMode':'dark'}"},
        {"invalidUtf8InString", "{\"themeMode\":\"dark\",\"displayName\":\"\xff\"}"},
        {"overlongUtf8", "{\"themeMode\":\"dark\",\"displayName\":\"\xc0\xaf\"}"},
        {"surrogateUtf8", "{\"themeMode\":\"dark\",\"displayName\":\"\xed\xa0\x80\"}"},
        {"loneSurrogateEscape", R"({"themeMode":"dark","displayName":"\ud800"})"},
        {"invalidUtf8OutsideString", "{\"themeMode\":\"dark\"}\xff"},
        {"latin1", "{\"themeMode\":\"dark\",\"displayName\":\"Zo\xeb\"}"},
        {"utf16", std::string("\xff\xfe{\0\"\0}\0", 8)},
        {"nulInString", std::string("{\"themeMode\":\"dark\",\"displayName\":\"a\0b\"}", 40)},
        {"nulAfter", std::string("{\"themeMode\":\"dark\"}\0", 21)},
        {"nulBefore", std::string("\0{\"themeMode\":\"dark\"}", 21)},
        {"nulThenGarbage", std::string("{\"themeMode\":\"dark\"}\0garbage", 28)},
        {"numberOverflow", R"({"themeMode":"dark","recording":{"fps":1e400}})"},
        {"wrongType", R"({"themeMode":"dark","autoCopyOnCapture":"yes"})"},
        {"modifierNumber", R"({"themeMode":"dark","customHotKeyModifiers":["control",1]})"},
        {"deepNesting", std::string(100000, '[') + std::string(100000, ']')},
        {"deepUnderRecording", R"({"themeMode":"dark","recording":{"x":)" +
                                   std::string(1000000, '[') + std::string(1000000, ']') + "}}"},
        {"deepUnderUnknownKey", R"({"themeMode":"dark","x":)" + std::string(100000, '{') + "}"},
    };
    SettingsService service(dirs());
    // The service has not run yet, and writeFile would silently write nothing without the folder.
    createDirectories(folder_);
    for (const BadFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(file_, c.text);
        EXPECT_EQ(blockOn(service.load()), AppSettings());
        const auto unreadable = service.unreadableFile();
        ASSERT_TRUE(unreadable && unreadable->keptAs);
        EXPECT_EQ(unreadable->path, file_);
        EXPECT_EQ(readFile(*unreadable->keptAs), c.text) << "kept as it was";
        // The file is moved, not copied, so the name is free for the next save.
        EXPECT_FALSE(exists(file_));
        // The text parser alone must refuse the same text, which shows that the defaults came from
        // the content and not from a problem in reading the file.
        EXPECT_EQ(tryParseSettingsText(c.text), std::nullopt);
        ::unlink(unreadable->keptAs->c_str());
    }
}

TEST(SettingsText, NestingIsLimited) {
    // The top-level object is the first level.
    const auto nested = [](int levels) {
        // The outer object and recording are two levels, and the brackets supply the rest:
        // nested(64) has 62 arrays inside two objects. The unknown key future shows that ignored
        // members count towards the limit too.
        return R"({"themeMode":"dark","recording":{"future":)" + std::string(levels - 2, '[') +
               std::string(levels - 2, ']') + "}}";
    };
    ASSERT_EQ(SettingsService::kMaxNesting, 64);
    const auto deepest = tryParseSettingsText(nested(64));
    ASSERT_TRUE(deepest);
    EXPECT_EQ(deepest->themeMode(), ThemeMode::dark);
    EXPECT_EQ(tryParseSettingsText(nested(65)), std::nullopt);
}

TEST_F(SettingsServiceTest, AByteOrderMarkIsAccepted) {
    // nlohmann skips a UTF-8 byte-order mark; editors on some systems add one.
    SettingsService service(dirs());
    createDirectories(folder_);
    writeFile(file_, "\xEF\xBB\xBF{\"themeMode\":\"dark\"}");
    // The default theme is system, so dark proves that the text after the mark was parsed.
    EXPECT_EQ(blockOn(service.load()).themeMode(), ThemeMode::dark);
}

TEST_F(SettingsServiceTest, UnreadableFilesGiveDefaults) {
    SettingsService service(dirs());
    createDirectories(folder_);
    // A folder where the file should be.
    ASSERT_EQ(::mkdir(file_.c_str(), 0700), 0);
    // Something other than a regular file is left where it is: the rmdir below, like the unlink
    // calls after the next two cases, succeeds only if the load has not moved it.
    EXPECT_EQ(blockOn(service.load()), AppSettings());
    ASSERT_EQ(::rmdir(file_.c_str()), 0);
    // A dangling link.
    ASSERT_EQ(::symlink("nowhere.json", file_.c_str()), 0);
    EXPECT_EQ(blockOn(service.load()), AppSettings());
    ASSERT_EQ(::unlink(file_.c_str()), 0);
    // A FIFO: reading must not wait for a writer.
    ASSERT_EQ(::mkfifo(file_.c_str(), 0600), 0);
    // Opening a FIFO for reading normally blocks until a writer appears, so a load without
    // protection against that would hang the test here instead of failing it.
    EXPECT_EQ(blockOn(service.load()), AppSettings());
    ASSERT_EQ(::unlink(file_.c_str()), 0);
    // None of those is a settings file the user could lose.
    EXPECT_EQ(service.unreadableFile(), std::nullopt);
    // A file too large to be settings.
    std::string huge = R"({"themeMode":"dark","displayName":")";
    // The name alone fills the size limit, and the JSON around it takes the file over it. The text
    // is valid JSON, so only its size makes it unusable.
    huge += std::string(SettingsService::kMaxFileSize, 'a');
    huge += "\"}";
    writeFile(file_, huge);
    EXPECT_EQ(blockOn(service.load()), AppSettings());
    const auto unreadable = service.unreadableFile();
    ASSERT_TRUE(unreadable && unreadable->keptAs);
    // The oversized file must be kept whole, not cut at the limit.
    EXPECT_EQ(readFile(*unreadable->keptAs), huge);
}

TEST_F(SettingsServiceTest, AnUnreadableFileIsKeptOnceUnderADatedName) {
    SettingsService service(dirs());
    createDirectories(folder_);
    writeFile(file_, R"({"themeMode":"dark","autoCopyOnCapture":"yes"})");
    EXPECT_EQ(blockOn(service.load()), AppSettings());
    const auto first = service.unreadableFile();
    ASSERT_TRUE(first && first->keptAs);
    // Drops the folder and the slash after it, leaving the bare file name.
    const std::string name = first->keptAs->substr(folder_.size() + 1);
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(settings\.json\.broken-\d{4}-\d{2}-\d{2})")))
        << name;

    // Two saves follow, because neither the first nor a later one may remove the kept copy as if
    // it were a leftover temporary file.
    blockOn(service.save(record("new", 30)));
    blockOn(service.save(record("newer", 30)));
    EXPECT_EQ(blockOn(service.load()), record("newer", 30));
    // The report is about the current state: after the saves and a good load there is nothing left
    // to report, although the copy is still in the folder.
    EXPECT_EQ(service.unreadableFile(), std::nullopt);
    EXPECT_EQ(listFolder(folder_), (std::vector<std::string>{"settings.json", name}));

    // Broken again the same day: the first copy stays, the second gets a name of its own.
    writeFile(file_, "{");
    EXPECT_EQ(blockOn(service.load()), AppSettings());
    const auto second = service.unreadableFile();
    ASSERT_TRUE(second && second->keptAs);
    // The date in the name is the same, so a number is added. Reusing the first name would
    // overwrite the earlier copy.
    EXPECT_EQ(*second->keptAs, *first->keptAs + "-2");
    EXPECT_EQ(readFile(*first->keptAs), R"({"themeMode":"dark","autoCopyOnCapture":"yes"})");
    EXPECT_EQ(readFile(*second->keptAs), "{");
}

// The service must refuse to save as long as the broken file could not be put aside, because a
// save would destroy the only copy of what the user had.
TEST_F(SettingsServiceTest, AnUnreadableFileThatCannotBeMovedIsNeverReplaced) {
    const std::string disk = temp_.path().toStdString() + "/disk";
    createDirectories(disk);
    test_files::ScopedTmpfs tmpfs(disk, "1m");
    // The skip keeps the test usable for ordinary accounts, where the mount fails.
    if (!tmpfs.mounted()) {
        GTEST_SKIP() << "mounting a small tmpfs needs root";
    }
    directories_.folder = disk;
    writeFile(disk + "/settings.json", "{broken");
    // The broken file has to be written before this, as nothing can be created or renamed on the
    // mount afterwards.
    ASSERT_TRUE(tmpfs.makeReadOnly());
    SettingsService service(dirs());
    EXPECT_EQ(blockOn(service.load()), AppSettings());
    const auto unreadable = service.unreadableFile();
    ASSERT_TRUE(unreadable);
    EXPECT_EQ(unreadable->path, disk + "/settings.json");
    // An empty keptAs beside a filled path means that the file is unusable and still in its old
    // place.
    EXPECT_EQ(unreadable->keptAs, std::nullopt);
    // A try block is used instead of EXPECT_THROW because both the error code and the message are
    // checked.
    try {
        blockOn(service.save(record("a", 1)));
        ADD_FAILURE() << "no exception";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code().value(), EROFS);
        EXPECT_NE(std::string(e.what()).find("not replaced"), std::string::npos) << e.what();
    }
    EXPECT_EQ(readFile(disk + "/settings.json"), "{broken");
}

TEST_F(SettingsServiceTest, ALinkedUnreadableFileIsKeptBesideItsRealFile) {
    const std::string repo = temp_.path().toStdString() + "/dotfiles";
    createDirectories(repo);
    createDirectories(folder_);
    writeFile(repo + "/settings.json", "not json");
    ASSERT_EQ(::symlink((repo + "/settings.json").c_str(), file_.c_str()), 0);
    SettingsService service(dirs());
    EXPECT_EQ(blockOn(service.load()), AppSettings());
    const auto unreadable = service.unreadableFile();
    ASSERT_TRUE(unreadable && unreadable->keptAs);
    // rfind with position 0 tests for a prefix. The copy must lie in the folder of the link's
    // target, not beside the link.
    EXPECT_EQ(unreadable->keptAs->rfind(repo + "/settings.json.broken-", 0), 0u);
    EXPECT_EQ(readFile(*unreadable->keptAs), "not json");

    // The link now points to a name that was just moved away, so this save has to create the
    // target again without replacing the link by a regular file.
    blockOn(service.save(record("linked", 30)));
    struct stat info {};
    ASSERT_EQ(::lstat(file_.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode)) << "the link stays";
    EXPECT_EQ(blockOn(service.load()), record("linked", 30));
    // The two entries are the new settings.json and the broken copy, so no temporary file was left
    // beside the target.
    EXPECT_EQ(listFolder(repo).size(), 2u);
}

TEST_F(SettingsServiceTest, FolderThatCannotBeCreatedGivesDefaultsOnLoadAndAnErrorOnSave) {
    // Tests run as root, where permissions stop nothing: a regular file in the folder's place
    // of a parent does.
    const std::string parent = temp_.path().toStdString() + "/config";
    // SetUp puts the settings folder at config/pictavo. With config a regular file, creating
    // pictavo below it fails with ENOTDIR, even for root.
    writeFile(parent, "not a folder");
    SettingsService service(dirs());
    // The load swallows the folder error that the save below has to report.
    EXPECT_EQ(blockOn(service.load()), AppSettings());
    try {
        blockOn(service.save(record("a", 1)));
        ADD_FAILURE() << "no exception";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code().value(), ENOTDIR);
        // The message must name the path, so that a user can find what is in the way.
        EXPECT_NE(std::string(e.what()).find(parent), std::string::npos) << e.what();
    }
    EXPECT_EQ(readFile(parent), "not a folder");
}

TEST_F(SettingsServiceTest, FailedSaveLeavesTheOldFile) {
    SettingsService service(dirs());
    blockOn(service.save(record("old", 24)));
    const std::string before = readFile(file_);
    // settings.json's place taken by a folder: the rename cannot replace it.
    ASSERT_EQ(::rename(file_.c_str(), (folder_ + "/keep").c_str()), 0);
    ASSERT_EQ(::mkdir(file_.c_str(), 0700), 0);
    // A folder with something in it can be neither replaced by a rename nor removed with rmdir.
    writeFile(file_ + "/x", "x");
    EXPECT_THROW(blockOn(service.save(record("new", 25))), std::system_error);
    // The new text was written before the rename failed, so this also checks that the temporary
    // file was cleaned up.
    EXPECT_EQ(listFolder(folder_), (std::vector<std::string>{"keep", "settings.json"}));
    EXPECT_EQ(readFile(folder_ + "/keep"), before);
}

TEST_F(SettingsServiceTest, FullDiskThroughTheWriteSeamKeepsTheOldRecord) {
    SettingsService good(dirs());
    blockOn(good.save(record("old", 24)));
    SettingsService full(directories_,
                         {.write = [](int fd, const void* data, std::size_t size) -> ssize_t {
                             // The flag is static so that it lasts from one call to the next. The
                             // first call really writes a third of the data, a short write that
                             // the service has to continue; the next call then fails with ENOSPC.
                             static bool first = true;
                             if (std::exchange(first, false)) {
                                 return ::write(fd, data, size / 3);
                             }
                             errno = ENOSPC;
                             return -1;
                         }});
    try {
        blockOn(full.save(record("new", 25)));
        ADD_FAILURE() << "no exception";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code(), std::errc::no_space_on_device);
    }
    // The first service uses the real write function, and reads the record the failed save was
    // meant to replace.
    EXPECT_EQ(good.loadNow(), record("old", 24));
    EXPECT_EQ(listFolder(folder_), std::vector<std::string>{"settings.json"});
}

// Runs `body` in a child process and gives its exit status. The child never returns into the
// test framework.
template <typename Body>
int inChild(Body body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Stays 99 when the body throws, which sets an escaped exception apart from the codes the
        // bodies return themselves.
        int code = 99;
        try {
            code = body();
        } catch (...) {
        }
        ::_exit(code);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // This is the raw status from waitpid, so callers must take it apart with WIFEXITED and
    // WEXITSTATUS, or WIFSIGNALED and WTERMSIG.
    return status;
}

TEST_F(SettingsServiceTest, RealFileSizeLimitFailureKeepsTheOldRecord) {
    // A real write failure from the kernel without mount rights: over RLIMIT_FSIZE, write fails
    // with EFBIG (SIGXFSZ ignored), as it would with ENOSPC on a full disk.
    SettingsService service(dirs());
    blockOn(service.save(record("old", 24)));
    // The limit is set in a child because it applies to the whole process and would otherwise
    // affect the tests that follow.
    const int status = inChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        // The old record was saved before the limit applied. The new one holds a name of 5000
        // characters, so its text goes far past 700 bytes and the write must fail partway.
        limit.rlim_cur = 700;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        try {
            service.saveNow(record(std::string(5000, 'n'), 25));
        } catch (const std::system_error& e) {
            // Exit code 0 means the expected EFBIG, 2 another system error, and 1 a save that
            // wrongly succeeded.
            return e.code().value() == EFBIG ? 0 : 2;
        }
        return 1;
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(service.loadNow(), record("old", 24));
    EXPECT_EQ(listFolder(folder_), std::vector<std::string>{"settings.json"});
}

TEST_F(SettingsServiceTest, CrashInTheMiddleOfAWriteKeepsTheOldRecord) {
    SettingsService service(dirs());
    blockOn(service.save(record("old", 24)));
    // The child dies (SIGKILL, no clean-up of any kind) after half of the new text is written.
    const int status = inChild([&] {
        SettingsService dying(directories_,
                              {.write = [](int fd, const void* data, std::size_t size) -> ssize_t {
                                  // Half of the text reaches the temporary file before the kill,
                                  // so the partial data is really on disk. The result is stored
                                  // only because an ignored return value of write can raise a
                                  // warning.
                                  [[maybe_unused]] auto n = ::write(fd, data, size / 2);
                                  ::raise(SIGKILL);
                                  return -1;
                              }});
        dying.saveNow(record("new", 25));
        return 0;
    });
    // A child that got through the save would exit normally with 0, so death by signal proves that
    // the write function was reached.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    EXPECT_EQ(service.loadNow(), record("old", 24));
    // What the crash leaves: one temporary file with the partial text, beside the intact file.
    const auto names = listFolder(folder_);
    ASSERT_EQ(names.size(), 2u);
    // The leading dot and the tmp part keep the leftover apart from settings.json, and a later
    // save recognises it by its name.
    EXPECT_EQ(names[0].rfind(".settings.json.tmp-", 0), 0u) << names[0];
    EXPECT_EQ(names[1], "settings.json");
    // The next save removes it.
    blockOn(service.save(record("next", 26)));
    EXPECT_EQ(listFolder(folder_), std::vector<std::string>{"settings.json"});
    EXPECT_EQ(service.loadNow(), record("next", 26));
}

TEST_F(SettingsServiceTest, KilledAtRandomMomentsTheFileAlwaysHoldsOneWholeRecord) {
    SettingsService service(dirs());
    // Records of a few sizes: the small ones spend most of their time in fsync (the temporary
    // file exists), the large ones in encoding and writing.
    const std::vector<AppSettings> records = {record(std::string(1 << 10, 'a'), 1),
                                              record(std::string(512 << 10, 'b'), 2),
                                              record(std::string(64 << 10, 'c'), 3)};
    // A complete record must exist before the first kill, or a child killed early could leave no
    // file at all to check.
    blockOn(service.save(records[0]));
    constexpr int kRounds = 20;
    // The fixed seed repeats the same series of waits in every run, though where a kill lands
    // still depends on the machine.
    std::mt19937 random(12345);
    int leftoversSeen = 0;
    for (int round = 0; round < kRounds; ++round) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            // The child saves without end and leaves only through the kill or, if a save throws,
            // with exit code 3.
            for (std::size_t i = 0;; ++i) {
                try {
                    service.saveNow(records[i % records.size()]);
                } catch (...) {
                    ::_exit(3);
                }
            }
        }
        // Waits from 1 to 120 milliseconds, so kills can land in the first save as well as in
        // later ones.
        std::this_thread::sleep_for(std::chrono::milliseconds(1 + random() % 120));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child saved without error until killed";

        // The text is parsed directly because load() turns an unusable file into defaults and
        // moves it aside, which would hide a damaged record.
        const auto loaded = tryParseSettingsText(readFile(file_));
        ASSERT_TRUE(loaded) << "round " << round << ": the file is not one whole record";
        // The kill may come before or after any rename, so each of the three records is a valid
        // result, but nothing else is.
        EXPECT_TRUE(std::find(records.begin(), records.end(), *loaded) != records.end());
        // At most the temporary files of two dead writers: this one's and, when it died during
        // its first save, the previous round's, which only a completed save removes.
        const auto names = listFolder(folder_);
        EXPECT_LE(names.size(), 3u);
        // One entry is settings.json itself and is not counted.
        leftoversSeen += static_cast<int>(names.size()) - 1;
    }
    std::printf("[          ] %d of %d kills left a temporary file\n", leftoversSeen, kRounds);
    blockOn(service.save(record("last", 4)));
    EXPECT_EQ(listFolder(folder_), std::vector<std::string>{"settings.json"});
    EXPECT_EQ(service.loadNow(), record("last", 4));
}

TEST_F(SettingsServiceTest, TwoSavesInARowLeaveTheSecond) {
    SettingsService service(dirs());
    Task<void> first = service.save(record("first", 1));
    Task<void> second = service.save(record("second", 2));
    // The tasks are waited for in reverse, so the result has to follow the order of the save()
    // calls and not the order of the waits.
    blockOn(std::move(second));
    blockOn(std::move(first));
    EXPECT_EQ(service.loadNow(), record("second", 2));
}

TEST_F(SettingsServiceTest, ManySavesInALoopLeaveTheLast) {
    SettingsService service(dirs());
    std::vector<Task<void>> tasks;
    for (int i = 0; i < 200; ++i) {
        // All 200 saves are requested before the first one is waited for, so they can pile up
        // inside the service.
        tasks.push_back(service.save(record("n" + std::to_string(i), i)));
    }
    for (Task<void>& task : tasks) {
        blockOn(std::move(task));
    }
    EXPECT_EQ(blockOn(service.load()), record("n199", 199));
    EXPECT_EQ(listFolder(folder_), std::vector<std::string>{"settings.json"});
}

TEST_F(SettingsServiceTest, SavesFromSeveralThreadsNeverMixRecords) {
    // Not how the program calls it (the UI thread does), but the writes stay whole.
    SettingsService service(dirs());
    std::vector<std::thread> threads;
    std::atomic<int> failures = 0;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i) {
                try {
                    // Each thread writes its own name and number, and all of them share one
                    // service and one target file.
                    service.saveNow(record("t" + std::to_string(t), t));
                } catch (...) {
                    // An exception that left the thread function would end the whole program, so
                    // failures are counted here and checked after the join. The counter is atomic
                    // because the threads share it.
                    ++failures;
                }
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures, 0);
    const auto loaded = tryParseSettingsText(readFile(file_));
    ASSERT_TRUE(loaded);
    // Which thread saves last is not fixed, so only the common first letter of the names is
    // checked.
    EXPECT_EQ(loaded->displayName().substr(0, 1), "t");
    EXPECT_EQ(listFolder(folder_), std::vector<std::string>{"settings.json"});
}

TEST_F(SettingsServiceTest, LocationIsWorkedOutOnEveryCall) {
    struct Moving : UserDirectories {
        std::string folder;
        std::string applicationSupportDirectory() const override { return folder; }
        std::string temporaryDirectory() const override { return "/tmp"; }
        std::string videosDirectory() const override { return "/tmp"; }
        std::string picturesDirectory() const override { return "/tmp"; }
    } moving;
    const std::string root = temp_.path().toStdString();
    moving.folder = root + "/one";
    SettingsService service(moving);
    blockOn(service.save(record("one", 1)));
    // The folder changes after the service was built, so a path stored in its constructor would
    // fail here. The trailing slash must not give a double slash in the file path.
    moving.folder = root + "/two/";
    EXPECT_EQ(service.settingsFilePath(), root + "/two/settings.json");
    // Nothing has been saved in the second folder yet, so a record remembered from the first one
    // would show up here.
    EXPECT_EQ(blockOn(service.load()), AppSettings());
    blockOn(service.save(record("two", 2)));
    EXPECT_EQ(parseSettingsText(readFile(root + "/one/settings.json")), record("one", 1));
    EXPECT_EQ(parseSettingsText(readFile(root + "/two/settings.json")), record("two", 2));
}

TEST_F(SettingsServiceTest, EditedFileIsReadAsTheUserLeftIt) {
    SettingsService service(dirs());
    createDirectories(folder_);
    // The top-level recordFps is an older place for the frame rate and must end up in recording,
    // while the unknown key extra is ignored without making the file unusable.
    writeFile(file_,
              "{\n  \"themeMode\": \"dark\",\n  \"recordFps\": 60,\n"
              "  \"recording\": {\"overlayHotKey\": null},\n  \"extra\": true\n}\n");
    const AppSettings loaded = blockOn(service.load());
    EXPECT_EQ(loaded.themeMode(), ThemeMode::dark);
    EXPECT_EQ(loaded.recording().fps(), 60);
    // A null written in the file means no hot key. It must not be treated like a missing key,
    // since the default record does have an overlay hot key.
    EXPECT_EQ(loaded.recording().overlayHotKey(), std::nullopt);
    blockOn(service.save(loaded));
    const std::string written = readFile(file_);
    // Saving writes the compact form again: the user's line breaks, the unknown key and recordFps
    // are gone, while the values they set stay.
    EXPECT_EQ(written.find('\n'), std::string::npos);
    EXPECT_EQ(written.find("extra"), std::string::npos);
    EXPECT_EQ(written.find("recordFps"), std::string::npos);
    EXPECT_NE(written.find(R"("fps":60)"), std::string::npos);
    EXPECT_NE(written.find(R"("overlayHotKey":null)"), std::string::npos);
}

}  // namespace
}  // namespace pictavo
