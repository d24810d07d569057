/*
 * Runs writeFileAtomically and createDirectories against a real temporary folder, new for each
 * test, so that links, modes and locks behave as the file system makes them. After a write the
 * tests look at the content and often at the folder listing, which includes hidden names and so
 * reveals a temporary file left behind. Errors that are hard to cause for real are injected
 * through AtomicWriteHooks, which replace the write, fsync or rename step of a single call.
 */
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "app/services/atomic_file.h"
#include "support/file_helpers.h"

namespace pictavo {
namespace {

using test_files::listFolder;
using test_files::readFile;

mode_t modeOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    // Drops the file type and keeps the permission bits with setuid, setgid and sticky. If stat()
    // fails, the zeroed struct makes the result 0.
    return info.st_mode & 07777;
}

class AtomicFile : public testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp() keeps the test body from running, so no test works with an
        // empty folder path.
        ASSERT_TRUE(temp_.isValid());
        folder_ = temp_.path().toStdString();
        path_ = folder_ + "/settings.json";
    }

    // Removes the folder and its contents when the fixture is destroyed.
    QTemporaryDir temp_;
    std::string folder_;
    std::string path_;
};

TEST_F(AtomicFile, CreatesAndReplacesTheFile) {
    writeFileAtomically(path_, "first");
    EXPECT_EQ(readFile(path_), "first");
    writeFileAtomically(path_, "second, longer");
    EXPECT_EQ(readFile(path_), "second, longer");
    writeFileAtomically(path_, "");
    EXPECT_EQ(readFile(path_), "");
    // Shows that empty content leaves an empty file, not a missing one, and that the three writes
    // left nothing else.
    EXPECT_EQ(listFolder(folder_), std::vector<std::string>{"settings.json"});
}

TEST_F(AtomicFile, FileModeIsSetRegardlessOfUmaskAndOldMode) {
    // With a mask of 0 nothing is filtered out, so the 0600 below must come from the writer
    // itself. The mask belongs to the whole process and is therefore restored right after the
    // write.
    const mode_t old = ::umask(0);
    writeFileAtomically(path_, "x");
    ::umask(old);
    EXPECT_EQ(modeOf(path_), 0600u);
    ::chmod(path_.c_str(), 0666);
    // The file was just opened up to 0666; the replacement must take the requested mode and not
    // inherit the old one.
    writeFileAtomically(path_, "y");
    EXPECT_EQ(modeOf(path_), 0600u);
    writeFileAtomically(path_, "z", 0640);
    EXPECT_EQ(modeOf(path_), 0640u);
}

TEST_F(AtomicFile, ReplacesTheInodeSoOpenReadersKeepTheOldContent) {
    writeFileAtomically(path_, "old");
    // The stream keeps the old inode open and reads nothing until the extraction below. Had the
    // file been rewritten in place, that extraction would give "new", the first word of the new
    // content.
    std::ifstream reader(path_);
    writeFileAtomically(path_, "new content");
    std::string seen;
    reader >> seen;
    EXPECT_EQ(seen, "old");
    EXPECT_EQ(readFile(path_), "new content");
}

TEST_F(AtomicFile, WritesThroughASymbolicLink) {
    ASSERT_EQ(::mkdir((folder_ + "/real").c_str(), 0700), 0);
    writeFileAtomically(folder_ + "/real/settings.json", "old");
    // A relative target counts from the folder of the link, not from the working directory of the
    // process.
    ASSERT_EQ(::symlink("real/settings.json", path_.c_str()), 0);
    writeFileAtomically(path_, "new");
    struct stat info {};
    // lstat() looks at the link itself, so this fails if the write replaced the link with a
    // regular file.
    ASSERT_EQ(::lstat(path_.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(readFile(folder_ + "/real/settings.json"), "new");
    EXPECT_EQ(listFolder(folder_ + "/real"), std::vector<std::string>{"settings.json"});
}

TEST_F(AtomicFile, ADanglingLinkOrAChainOfLinksLeadsToTheFileThatIsMade) {
    ASSERT_EQ(::mkdir((folder_ + "/repo").c_str(), 0700), 0);
    // The path leads to repo/hop by a relative link, and hop leads to repo/settings.json by an
    // absolute one. That last file does not exist yet, so the write has to create it at the end of
    // the chain.
    ASSERT_EQ(::symlink("repo/hop", path_.c_str()), 0);
    ASSERT_EQ(::symlink((folder_ + "/repo/settings.json").c_str(), (folder_ + "/repo/hop").c_str()),
              0);
    writeFileAtomically(path_, "made");
    EXPECT_EQ(readFile(folder_ + "/repo/settings.json"), "made");
    struct stat info {};
    ASSERT_EQ(::lstat(path_.c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    // The intermediate link is kept too, and no temporary file is left in the folder of the final
    // target.
    EXPECT_EQ(listFolder(folder_ + "/repo"), (std::vector<std::string>{"hop", "settings.json"}));
}

TEST_F(AtomicFile, WhatIsNotARegularFileIsNeverReplaced) {
    struct Case {
        const char* name;
        bool throughLink;
    };
    for (const Case& c : {Case{"a pipe", false}, Case{"a pipe behind a link", true}}) {
        SCOPED_TRACE(c.name);
        const std::string pipe = folder_ + "/pipe";
        // Opening a pipe for writing normally blocks until there is a reader, so the writer has to
        // recognise it without such an open.
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        const std::string target = c.throughLink ? path_ : pipe;
        if (c.throughLink) {
            ASSERT_EQ(::symlink("pipe", path_.c_str()), 0);
        }
        try {
            writeFileAtomically(target, "x");
            ADD_FAILURE() << "no exception";
        } catch (const std::system_error& e) {
            EXPECT_NE(std::string(e.what()).find("is not a regular file"), std::string::npos)
                << e.what();
        }
        struct stat info {};
        ASSERT_EQ(::lstat(pipe.c_str(), &info), 0);
        EXPECT_TRUE(S_ISFIFO(info.st_mode));
        ::unlink(path_.c_str());
        ::unlink(pipe.c_str());
        // Nothing else was created, and the next case starts with an empty folder again.
        EXPECT_EQ(listFolder(folder_), std::vector<std::string>{});
    }
}

TEST_F(AtomicFile, ALoopOfLinksIsAnError) {
    // settings.json leads to other, and other leads back to settings.json, so following the links
    // never reaches a file.
    ASSERT_EQ(::symlink("other", path_.c_str()), 0);
    ASSERT_EQ(::symlink("settings.json", (folder_ + "/other").c_str()), 0);
    try {
        writeFileAtomically(path_, "x");
        ADD_FAILURE() << "no exception";
    } catch (const std::system_error& e) {
        EXPECT_EQ(e.code().value(), ELOOP);
    }
    EXPECT_EQ(listFolder(folder_), (std::vector<std::string>{"other", "settings.json"}));
}

// One way for a write to fail: the hooks that cause it, the error code the exception must carry,
// and the words in its message that name the failed step.
struct InjectedFailure {
    const char* name;
    AtomicWriteHooks hooks;
    int error;
    const char* step;
};

TEST_F(AtomicFile, AFailureLeavesTheOldFileAndNoTemporaryFile) {
    // 1 << 20 is 1,048,576 bytes, far longer than the old content, so a partly replaced file could
    // not pass for the old one.
    const std::string big(1 << 20, 'n');
    int calls = 0;
    // The case where write returns 0 sets no errno, so its EIO has to come from the writer, which
    // must also stop instead of retrying without end.
    const std::vector<InjectedFailure> cases = {
        // A full disk: the first write gets part of the data in, the next one fails.
        {"diskFull",
         {.write = [&calls](int fd, const void* data, std::size_t size) -> ssize_t {
             // The first call really writes half of what it is offered, so a partly filled
             // temporary file exists when the second call fails.
             if (calls++ == 0) {
                 return ::write(fd, data, size / 2);
             }
             errno = ENOSPC;
             return -1;
         }},
         ENOSPC,
         "cannot write"},
        {"quotaAtOnce",
         {.write = [](int, const void*, std::size_t) -> ssize_t {
             errno = EDQUOT;
             return -1;
         }},
         EDQUOT,
         "cannot write"},
        {"writeReturnsZero",
         {.write = [](int, const void*, std::size_t) -> ssize_t { return 0; }},
         EIO,
         "cannot write"},
        {"flushFails",
         {.fsync =
              [](int) {
                  errno = EIO;
                  return -1;
              }},
         EIO,
         "cannot flush"},
        {"renameFails",
         {.rename =
              [](const char*, const char*) {
                  errno = EXDEV;
                  return -1;
              }},
         EXDEV,
         "cannot rename"},
    };
    for (const InjectedFailure& c : cases) {
        SCOPED_TRACE(c.name);
        // The disk-full hook refers to this counter and counts on its first call seeing 0.
        calls = 0;
        // Written without hooks, so each case starts from a complete old file.
        writeFileAtomically(path_, "old record");
        try {
            writeFileAtomically(path_, big, 0600, c.hooks);
            ADD_FAILURE() << "no exception";
        } catch (const std::system_error& e) {
            EXPECT_EQ(e.code().value(), c.error);
            const std::string what = e.what();
            EXPECT_NE(what.find(c.step), std::string::npos) << what;
            // The message has to name the path the caller passed, as well as the step and the
            // system's text for the error.
            EXPECT_NE(what.find(path_), std::string::npos) << what;
            EXPECT_NE(what.find(std::system_category().message(c.error)), std::string::npos)
                << what;
        }
        EXPECT_EQ(readFile(path_), "old record");
        EXPECT_EQ(listFolder(folder_), std::vector<std::string>{"settings.json"});
    }
}

TEST_F(AtomicFile, RetriesInterruptedAndShortWrites) {
    int calls = 0;
    AtomicWriteHooks hooks{
        .write = [&calls](int fd, const void* data, std::size_t size) -> ssize_t {
            // Odd calls fail with EINTR and even calls write at most 3 bytes. If the writer offers
            // all that remains each time, the 10 bytes go out as 3, 3, 3 and 1 on calls 2, 4, 6
            // and 8.
            if (++calls % 2 == 1) {
                errno = EINTR;
                return -1;
            }
            return ::write(fd, data, std::min<std::size_t>(size, 3));  // short writes
        }};
    writeFileAtomically(path_, "0123456789", 0600, hooks);
    EXPECT_EQ(readFile(path_), "0123456789");
}

TEST_F(AtomicFile, DirectoryFlushFailureIsReportedAfterTheRename) {
    int calls = 0;
    AtomicWriteHooks hooks{.fsync = [&calls](int fd) {
        // The order of the flushes is part of what is tested: first the file, before the rename,
        // then the folder that holds the new name.
        if (calls++ == 0) {
            return ::fsync(fd);  // the file
        }
        errno = EIO;  // the folder
        return -1;
    }};
    // An exception therefore does not prove that the old content is still there; a caller has to
    // allow for the new one.
    EXPECT_THROW(writeFileAtomically(path_, "new", 0600, hooks), std::system_error);
    // The new content is in place (only its durability is in doubt) and nothing is left over.
    EXPECT_EQ(readFile(path_), "new");
    EXPECT_EQ(listFolder(folder_), std::vector<std::string>{"settings.json"});
}

TEST_F(AtomicFile, MissingFolderIsAnError) {
    EXPECT_THROW(writeFileAtomically(folder_ + "/missing/settings.json", "x"), std::system_error);
    // A path that ends in a slash has no file name to write to.
    EXPECT_THROW(writeFileAtomically(folder_ + "/", "x"), std::system_error);
}

TEST_F(AtomicFile, TargetThatIsAFolderIsAnErrorAndIsKept) {
    ASSERT_EQ(::mkdir(path_.c_str(), 0700), 0);
    // The inner folder shows afterwards that the target was kept with its contents, not removed
    // and made again.
    ASSERT_EQ(::mkdir((path_ + "/inside").c_str(), 0700), 0);
    EXPECT_THROW(writeFileAtomically(path_, "x"), std::system_error);
    EXPECT_EQ(listFolder(folder_), std::vector<std::string>{"settings.json"});
    EXPECT_EQ(listFolder(path_), std::vector<std::string>{"inside"});
}

TEST_F(AtomicFile, NextWriteRemovesTemporaryFilesOfDeadWriters) {
    const std::string prefix = atomicTempPrefix(path_);
    EXPECT_EQ(prefix, folder_ + "/.settings.json.tmp-");
    // What a killed writer leaves: an unlocked temporary file.
    std::ofstream(prefix + "dead01") << "{\"partial";
    // A live writer's temporary file is locked and must survive.
    const std::string live = prefix + "live01";
    const int liveFd = ::open(live.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
    ASSERT_GE(liveFd, 0);
    // The lock belongs to this open file description, so it also holds against another open of the
    // same file in this process. One test can thus play both the live writer and the next one.
    ASSERT_EQ(::flock(liveFd, LOCK_EX), 0);
    // Files of another target or of another kind are not touched.
    std::ofstream(folder_ + "/.other.json.tmp-abc") << "x";
    // Its name matches the prefix, but it is a folder, so the cleanup must pass over it.
    ASSERT_EQ(::mkdir((prefix + "folder").c_str(), 0700), 0);

    writeFileAtomically(path_, "new");
    // Only dead01 has disappeared: its name matches, it is a regular file and nobody holds a lock
    // on it.
    EXPECT_EQ(listFolder(folder_),
              (std::vector<std::string>{".other.json.tmp-abc", ".settings.json.tmp-folder",
                                        ".settings.json.tmp-live01", "settings.json"}));
    ::close(liveFd);
    // Closing the descriptor released the lock, so live01 now counts as abandoned and this write
    // removes it.
    writeFileAtomically(path_, "newer");
    EXPECT_EQ(listFolder(folder_),
              (std::vector<std::string>{".other.json.tmp-abc", ".settings.json.tmp-folder",
                                        "settings.json"}));
}

TEST_F(AtomicFile, CreateDirectoriesMakesEveryMissingParentPrivate) {
    const std::string deep = folder_ + "/a/b/c";
    createDirectories(deep);
    // The intermediate folder is checked as well as the last one, because both are created by the
    // same call.
    EXPECT_EQ(modeOf(folder_ + "/a"), 0700u);
    EXPECT_EQ(modeOf(deep), 0700u);
    createDirectories(deep);  // existing: nothing to do
    createDirectories(deep + "/");
    // Repeated slashes count as one. The folders a and b already exist, so only d is new.
    createDirectories(folder_ + "//a//b//d");
    EXPECT_EQ(modeOf(folder_ + "/a/b/d"), 0700u);
}

TEST_F(AtomicFile, CreateDirectoriesFailsWhenAParentIsAFile) {
    std::ofstream(folder_ + "/file") << "x";
    try {
        createDirectories(folder_ + "/file/pictavo");
        ADD_FAILURE() << "no exception";
    } catch (const std::system_error& e) {
        // The parent exists but is not a folder, and the message must name the path with that file
        // in it.
        EXPECT_EQ(e.code().value(), ENOTDIR);
        EXPECT_NE(std::string(e.what()).find(folder_ + "/file"), std::string::npos);
    }
    // An existing path is accepted only if it is a folder; a regular file at the final position is
    // an error too.
    EXPECT_THROW(createDirectories(folder_ + "/file"), std::system_error);
    EXPECT_THROW(createDirectories(""), std::system_error);
}

}  // namespace
}  // namespace pictavo
