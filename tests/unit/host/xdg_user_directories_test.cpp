/*
 * Checks which folders are chosen for settings, temporary files, videos and pictures as the
 * environment changes. Apart from the videos check, the tests set the variables for a limited
 * scope and compare the returned paths with expected ones. The last test goes further and runs the
 * settings service on such a folder, checking where the file lands, that it loads back equal and
 * which permissions it gets.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/services/settings_service.h"
#include "core/async/block_on.h"
#include "host/linux/xdg_user_directories.h"
#include "support/scoped_env.h"

namespace pictavo {
namespace {

using testing::ScopedEnv;

// An empty optional means the variable is unset, which is a different input from an empty string.
struct ConfigCase {
    std::optional<std::string> xdgConfigHome;
    std::optional<std::string> home;
    std::string expected;
};

TEST(XdgUserDirectories, ApplicationSupportFollowsXdgConfigHome) {
    // A trailing slash must not be doubled: "/xdg/config/" gives the same path as "/xdg/config",
    // and "/" gives "/pictavo". "~/config" counts as relative because it does not begin with a
    // slash; the tilde is not expanded.
    const std::vector<ConfigCase> cases = {
        {"/xdg/config", "/home/u", "/xdg/config/pictavo"},
        {"/xdg/config/", "/home/u", "/xdg/config/pictavo"},
        {"/", "/home/u", "/pictavo"},
        // Unset, empty or relative: ignored, as the XDG rules say.
        {std::nullopt, "/home/u", "/home/u/.config/pictavo"},
        {"", "/home/u", "/home/u/.config/pictavo"},
        {"relative/config", "/home/u", "/home/u/.config/pictavo"},
        {"~/config", "/home/u/", "/home/u/.config/pictavo"},
        {std::nullopt, "/", "/.config/pictavo"},
    };
    // One object serves all cases, so its answers have to follow the environment at each call.
    const XdgUserDirectories directories;
    for (const ConfigCase& c : cases) {
        SCOPED_TRACE(c.xdgConfigHome.value_or("(unset)") + " / " + c.home.value_or("(unset)"));
        ScopedEnv xdg("XDG_CONFIG_HOME", c.xdgConfigHome);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(directories.applicationSupportDirectory(), c.expected);
    }
}

TEST(XdgUserDirectories, TemporaryFollowsTmpdir) {
    const XdgUserDirectories directories;
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const std::string existing = temp.path().toStdString();
    // A value is used only when the folder exists, which is why the good cases need a real one. A
    // missing folder falls back to /tmp, just like an unset or empty variable.
    const std::vector<std::pair<std::optional<std::string>, std::string>> cases = {
        {existing, existing}, {existing + "/", existing},      {std::nullopt, "/tmp"},
        {"", "/tmp"},         {existing + "/missing", "/tmp"},
    };
    for (const auto& [tmpdir, expected] : cases) {
        SCOPED_TRACE(tmpdir.value_or("(unset)"));
        ScopedEnv env("TMPDIR", tmpdir);
        EXPECT_EQ(directories.temporaryDirectory(), expected);
    }
}

TEST(XdgUserDirectories, VideosIsQtsMoviesLocation) {
    const XdgUserDirectories directories;
    EXPECT_EQ(directories.videosDirectory(),
              QStandardPaths::writableLocation(QStandardPaths::MoviesLocation).toStdString());
    // Two empty strings would pass the comparison above, so this rules out a location Qt could not
    // determine.
    EXPECT_FALSE(directories.videosDirectory().empty());
}

// The user's own name for the folder counts, as the desktop's file manager shows it.
TEST(XdgUserDirectories, PicturesFollowTheUserDirsFile) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString home = temp.path();
    // Both variables are redirected: HOME decides the default folder and the meaning of $HOME in
    // the file, XDG_CONFIG_HOME where the file is looked for.
    ScopedEnv homeEnv("HOME", home.toStdString());
    ScopedEnv xdg("XDG_CONFIG_HOME", (home + "/cfg").toStdString());
    const XdgUserDirectories directories;
    EXPECT_EQ(directories.picturesDirectory(), (home + "/Pictures").toStdString());

    ASSERT_TRUE(QDir(home).mkpath("cfg"));
    QFile dirs(home + "/cfg/user-dirs.dirs");
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write("XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    // Closing flushes the line to disk; the next lookup, on the same object, must then find it.
    dirs.close();
    EXPECT_EQ(directories.picturesDirectory(), (home + "/Bilder").toStdString());
}

TEST(XdgUserDirectories, SettingsLandInXdgConfigHome) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    // This folder does not exist yet, so saving has to create it along with the pictavo folder
    // inside.
    const std::string configHome = temp.path().toStdString() + "/cfg";
    ScopedEnv xdg("XDG_CONFIG_HOME", configHome);
    const XdgUserDirectories directories;
    SettingsService service(directories);
    EXPECT_EQ(service.settingsFilePath(), configHome + "/pictavo/settings.json");

    // Nothing has been saved yet, and loading then gives the default settings instead of failing.
    EXPECT_EQ(blockOn(service.load()), AppSettings());
    const AppSettings saved = AppSettings().copyWith({.themeMode = ThemeMode::dark});
    blockOn(service.save(saved));
    struct stat info {};
    ASSERT_EQ(::stat((configHome + "/pictavo/settings.json").c_str(), &info), 0);
    // The mask drops the file type and keeps the permission and special bits: 0100600 becomes
    // 0600, readable and writable by the owner only.
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    ASSERT_EQ(::stat((configHome + "/pictavo").c_str(), &info), 0);
    // The folder also needs the owner's execute bit, without which the files inside could not be
    // reached.
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_EQ(blockOn(service.load()), saved);
}

}  // namespace
}  // namespace pictavo
