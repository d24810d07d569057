/*
 * Checks how CommandLine::parse turns the words after the program name into one of four requests:
 * run, help, version or misuse. Tables of words go through a small parse helper, and each result
 * is examined for its request, action, output text and exit status. An action is present only for
 * a run request that named one; help, version and misuse carry text to print instead. Misuse exits
 * with status 2, the other requests examined for it with 0.
 */
#include "host/command_line.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <optional>
#include <string>
#include <vector>

#include "host/version.h"

namespace pictavo {
namespace {

using Request = CommandLine::Request;

// The parser expects a full argument list, so a program path is put in front; without it the first
// word would be taken for the program name.
CommandLine parse(const QStringList& words) {
    return CommandLine::parse(QStringList{"/usr/bin/pictavo"} + words);
}

// The word typed by the user and the method it stands for are separate, as in record-area and
// recordArea. The flag is false for stop and quit.
struct ActionCase {
    QString word;
    std::string method;
    bool startsPictavo;
};

TEST(CommandLineTest, EveryActionWordBecomesItsMethod) {
    const std::vector<ActionCase> cases = {
        {"capture", "capture", true},
        {"record-area", "recordArea", true},
        {"record-screen", "recordScreen", true},
        {"stop", "stop", false},
        {"quick", "quick", true},
        {"quit", "quit", false},
    };
    for (const ActionCase& c : cases) {
        SCOPED_TRACE(c.word.toStdString());
        const CommandLine line = parse({c.word});
        EXPECT_EQ(line.request(), Request::run);
        ASSERT_TRUE(line.action());
        EXPECT_EQ(line.action()->word, c.word);
        EXPECT_EQ(line.action()->method, c.method);
        EXPECT_EQ(line.action()->startsPictavo, c.startsPictavo);
        EXPECT_TRUE(line.output().isEmpty());
    }
    // Ties the table to the real list: an action added to CommandLine has to be added here as
    // well.
    EXPECT_EQ(CommandLine::actions().size(), cases.size());
}

TEST(CommandLineTest, NoWordStartsPictavoOrBringsItForward) {
    const CommandLine line = parse({});
    EXPECT_EQ(line.request(), Request::run);
    EXPECT_FALSE(line.action());
    EXPECT_EQ(line.exitStatus(), 0);
}

struct AnswerCase {
    QStringList words;
    Request request;
};

// Help and version win over an action given beside them, so capture --help prints the help and
// captures nothing.
TEST(CommandLineTest, HelpAndVersionAnswerWithStatusZero) {
    const std::vector<AnswerCase> cases = {
        {{"--help"}, Request::help},
        {{"-h"}, Request::help},
        {{"capture", "--help"}, Request::help},
        {{"--version"}, Request::version},
        {{"-v"}, Request::version},
        {{"quit", "--version"}, Request::version},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.words.join(' ').toStdString());
        const CommandLine line = parse(c.words);
        EXPECT_EQ(line.request(), c.request);
        EXPECT_EQ(line.exitStatus(), 0);
        EXPECT_FALSE(line.action());
        if (c.request == Request::help) {
            EXPECT_EQ(line.output(), CommandLine::helpText());
        } else {
            EXPECT_EQ(line.output(), QStringLiteral("pictavo %1\n").arg(PICTAVO_VERSION));
        }
    }
}

TEST(CommandLineTest, TheVersionIsTheProjectsAndTheHelpNamesEveryAction) {
    EXPECT_TRUE(QString(PICTAVO_VERSION).contains(QRegularExpression("^\\d+\\.\\d+\\.\\d+$")))
        << PICTAVO_VERSION;
    const QString help = CommandLine::helpText();
    EXPECT_TRUE(help.startsWith("Usage: pictavo [ACTION]\n"));
    for (const CommandLineAction& action : CommandLine::actions()) {
        // The word must stand at the start of an indented line and be followed by a space, so a
        // mention elsewhere in the text or as part of a longer word does not count.
        EXPECT_TRUE(help.contains(QStringLiteral("\n  ") + action.word + ' '))
            << action.word.toStdString();
    }
    EXPECT_TRUE(help.contains("--version"));
}

// The problem is only the middle of the expected output; the test adds the program name before it
// and the usage after it.
struct MisuseCase {
    QStringList words;
    QString problem;
};

// Words match exactly, including case, and the method name recordArea is no substitute for
// record-area. An empty string is an unknown action, unlike no word at all. Two valid actions
// together are refused as well, with both quoted in the message.
TEST(CommandLineTest, UnknownWordsAndExtraArgumentsAreMisuseWithStatusTwoAndTheUsage) {
    const std::vector<MisuseCase> cases = {
        {{"screenshot"}, "unknown action \"screenshot\""},
        {{"Capture"}, "unknown action \"Capture\""},
        {{"recordArea"}, "unknown action \"recordArea\""},
        {{""}, "unknown action \"\""},
        {{"capture", "now"}, "one action at a time (got \"capture now\")"},
        {{"stop", "quit"}, "one action at a time (got \"stop quit\")"},
        {{"--capture"}, "Unknown option 'capture'."},
        {{"-x", "capture"}, "Unknown option 'x'."},
        {{"--version=2"}, "Unexpected value after '--version'."},
    };
    for (const MisuseCase& c : cases) {
        SCOPED_TRACE(c.words.join(' ').toStdString());
        const CommandLine line = parse(c.words);
        EXPECT_EQ(line.request(), Request::misuse);
        EXPECT_EQ(line.exitStatus(), 2);
        EXPECT_FALSE(line.action());
        EXPECT_EQ(line.output(), "pictavo: " + c.problem + "\n\n" + CommandLine::helpText());
    }
}

// After the double dash --help is no longer an option but an action word, and since no action has
// that name the result is misuse instead of help.
TEST(CommandLineTest, WordsAfterADoubleDashAreActionsEvenWhenTheyLookLikeOptions) {
    const CommandLine capture = parse({"--", "capture"});
    ASSERT_TRUE(capture.action());
    EXPECT_EQ(capture.action()->method, "capture");
    EXPECT_EQ(parse({"--", "--help"}).request(), Request::misuse);
}

}  // namespace
}  // namespace pictavo
