/*
 * Checks how the autostart entry is written, recognised and removed, using real files in a
 * temporary folder. The fixture points XDG_CONFIG_HOME and HOME into that folder, which keeps the
 * tests away from the user's own entries. Some tests switch the entry through the class and then
 * inspect the file; another writes the file by hand and asks whether it counts as on. The rest
 * cover the quoting of the program path and failures, which are expected as std::runtime_error.
 */
#include "host/linux/xdg_autostart.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/scoped_env.h"

namespace pictavo {
namespace {

using testing::ScopedEnv;

const QString kAppId = QStringLiteral("io.example.Pictavo");

class XdgAutostartTest : public ::testing::Test {
protected:
    // A file that is missing or cannot be opened reads as an empty string, so a comparison with
    // the expected text fails with a readable message.
    QString read() const {
        QFile file(entryPath);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // The folder is made first because QFile does not create parent folders. A failed ASSERT
    // leaves only this helper, not the calling test. The file is closed on return, so the text is
    // on disk before enabled() looks at it.
    void write(const QString& text) const {
        QDir().mkpath(QFileInfo(entryPath).path());
        QFile file(entryPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    // Declaration order matters: the path of root feeds both variables and entryPath, so root has
    // to be built first and destroyed last.
    QTemporaryDir root;
    ScopedEnv config{"XDG_CONFIG_HOME", (root.path() + "/config").toStdString()};
    ScopedEnv home{"HOME", (root.path() + "/home").toStdString()};
    XdgAutostart autostart{kAppId, "/opt/pictavo/bin/pictavo"};
    // Put together here independently of the class, so that the first test can compare it with
    // autostart.entryPath().
    QString entryPath = root.path() + "/config/autostart/" + kAppId + ".desktop";
};

TEST_F(XdgAutostartTest, OffByDefaultThenTheEntryIsWrittenAndRemoved) {
    EXPECT_EQ(autostart.entryPath(), entryPath);
    EXPECT_FALSE(autostart.enabled());
    autostart.setEnabled(true);
    EXPECT_TRUE(autostart.enabled());
    // Comparing the whole text also pins the order of the keys and the final newline.
    EXPECT_EQ(read(),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=Pictavo\n"
              "Exec=/opt/pictavo/bin/pictavo\n"
              "Icon=io.example.Pictavo\n"
              "X-GNOME-Autostart-enabled=true\n");
    // Nothing but the entry is left in the folder (no temporary file beside it).
    EXPECT_EQ(QDir(QFileInfo(entryPath).path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{kAppId + ".desktop"});
    // Switching on while the entry already exists must succeed and leave it on.
    autostart.setEnabled(true);
    EXPECT_TRUE(autostart.enabled());
    autostart.setEnabled(false);
    EXPECT_FALSE(QFile::exists(entryPath));
    EXPECT_FALSE(autostart.enabled());
    autostart.setEnabled(false);  // already off: nothing to do, no failure
    EXPECT_FALSE(autostart.enabled());
}

TEST_F(XdgAutostartTest, WithoutAnAbsoluteConfigHomeTheEntryGoesUnderHome) {
    const QString underHome = root.path() + "/home/.config/autostart/" + kAppId + ".desktop";
    for (const std::optional<std::string>& value :
         {std::optional<std::string>(), std::optional<std::string>(""),
          std::optional<std::string>("relative/config")}) {
        SCOPED_TRACE(value.value_or("(unset)"));
        // Replaces the fixture's value for one round. The autostart object was built earlier, so
        // the expected path below requires the environment to be read at the call and not at
        // construction.
        const ScopedEnv unset("XDG_CONFIG_HOME", value);
        EXPECT_EQ(autostart.entryPath(), underHome);
        autostart.setEnabled(true);
        EXPECT_TRUE(QFile::exists(underHome));
        EXPECT_TRUE(autostart.enabled());
        autostart.setEnabled(false);
        EXPECT_FALSE(QFile::exists(underHome));
    }
    // The fixture's own config folder must have stayed unused during all three rounds.
    EXPECT_FALSE(QFile::exists(entryPath));
}

TEST_F(XdgAutostartTest, AnEntryTheDesktopSwitchedOffCountsAsOff) {
    struct Case {
        const char* text;
        bool enabled;
    };
    // Either Hidden=true or X-GNOME-Autostart-enabled=false switches an entry off, with or without
    // spaces around the equals sign. An existing file with neither counts as on, even an empty
    // one.
    const std::vector<Case> cases = {
        {"[Desktop Entry]\nType=Application\nExec=pictavo\n", true},
        {"[Desktop Entry]\nExec=pictavo\nHidden=true\n", false},
        {"[Desktop Entry]\nExec=pictavo\nHidden=false\n", true},
        {"[Desktop Entry]\nExec=pictavo\nX-GNOME-Autostart-enabled=false\n", false},
        {"[Desktop Entry]\nExec=pictavo\nX-GNOME-Autostart-enabled = false\n", false},
        {"[Desktop Entry]\nExec=pictavo\nX-GNOME-Autostart-enabled=true\n", true},
        // Keys of another group are not the entry's.
        {"[Desktop Entry]\nExec=pictavo\n[Desktop Action x]\nHidden=true\n", true},
        {"", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // WriteOnly truncates the file, so nothing of the previous case is left in it.
        write(c.text);
        EXPECT_EQ(autostart.enabled(), c.enabled);
    }
    // Switching on again replaces such an entry with a working one.
    autostart.setEnabled(true);
    EXPECT_TRUE(autostart.enabled());
    // The newlines on both sides make this match a complete line and not part of another one.
    EXPECT_TRUE(read().contains("\nX-GNOME-Autostart-enabled=true\n"));
    EXPECT_FALSE(read().contains("Hidden"));
}

TEST_F(XdgAutostartTest, AProgramPathWithReservedCharactersIsQuotedAndEscaped) {
    struct Case {
        QString program;
        QString exec;
    };
    // Two layers of escaping apply. Quoting puts a backslash before a dollar, quote, backtick or
    // backslash, and the desktop file's string rules then double each backslash. So a dollar ends
    // up behind two backslashes, and one backslash becomes four. A percent sign is doubled because
    // it starts a field code, but it needs no quotes.
    const std::vector<Case> cases = {
        {"/usr/bin/pictavo", "/usr/bin/pictavo"},
        {"/home/ada/My Apps/pictavo", "\"/home/ada/My Apps/pictavo\""},
        {"/opt/100%/pictavo", "/opt/100%%/pictavo"},
        {"/opt/a$b/pictavo", "\"/opt/a\\\\$b/pictavo\""},
        {"/opt/a\"b/pictavo", "\"/opt/a\\\\\"b/pictavo\""},
        {"/opt/a\\b/pictavo", "\"/opt/a\\\\\\\\b/pictavo\""},
        {"/opt/a`b/pictavo", "\"/opt/a\\\\`b/pictavo\""},
        {"/opt/it's/pictavo", "\"/opt/it's/pictavo\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program.toStdString());
        EXPECT_EQ(XdgAutostart::execArgument(c.program), c.exec);
    }
    // Uses the same id as the fixture's object, so it writes the same file and read() sees the
    // result.
    XdgAutostart spaced(kAppId, "/home/ada/My Apps/pictavo");
    spaced.setEnabled(true);
    EXPECT_TRUE(read().contains("\nExec=\"/home/ada/My Apps/pictavo\"\n"));
}

TEST_F(XdgAutostartTest, FailuresSayWhatCouldNotBeDone) {
    // Obstacles that hold for root too, which ignores permissions: a file where the autostart
    // folder belongs, then a folder where the entry belongs.
    QDir().mkpath(root.path() + "/config");
    {
        // Opening for writing creates an empty file; the enclosing block closes it before the
        // attempt.
        QFile blocker(root.path() + "/config/autostart");
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    try {
        autostart.setEnabled(true);
        FAIL() << "no failure";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("autostart"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(autostart.enabled());
    ASSERT_TRUE(QFile::remove(root.path() + "/config/autostart"));
    // The folder inside keeps the one at the entry's path from being empty, so neither removing a
    // file nor removing an empty folder can clear it.
    ASSERT_TRUE(QDir().mkpath(entryPath + "/inside"));
    try {
        autostart.setEnabled(false);
        FAIL() << "no failure";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("cannot remove " + entryPath.toStdString()),
                  std::string::npos)
            << e.what();
    }
    EXPECT_THROW(XdgAutostart(kAppId, "/opt/new\nline").setEnabled(true), std::runtime_error);
}

}  // namespace
}  // namespace pictavo
