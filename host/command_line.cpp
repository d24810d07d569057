/*
 * Turns the argument list into a CommandLine value that says what to do, what to print and which
 * status to leave with. The table in actions() drives both the lookup in parse and the list in
 * helpText, so a new row shows up in both. parse settles the cases in a fixed order: bad options,
 * help, version, too many words, no word, then the lookup. Every wrong use goes through misuse,
 * which puts the problem above the full help. Nothing is printed here; the text waits in output_
 * for the caller.
 */
#include "host/command_line.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <algorithm>

#include "host/version.h"

namespace pictavo {

// The table is built on the first call and lives until the program ends, so references to it stay
// valid. Each call returns the same vector, which parse needs when it takes begin() and end() from
// separate calls.
const std::vector<CommandLineAction>& CommandLine::actions() {
    static const std::vector<CommandLineAction> all = {
        {"capture", "capture", true, "Take a screenshot of a region"},
        {"record-area", "recordArea", true, "Choose an area and record it"},
        {"record-screen", "recordScreen", true, "Record the whole screen"},
        {"stop", "stop", false, "Stop the recording and save it"},
        {"quick", "quick", true, "Open the quick overlay (again: close it)"},
        {"quit", "quit", false, "Quit Pictavo (a recording is saved first)"},
    };
    return all;
}

QString CommandLine::helpText() {
    QString text = QStringLiteral(
        "Usage: pictavo [ACTION]\n"
        "       pictavo --help | --version\n"
        "\n"
        "Pictavo takes screenshots and records the screen from the tray. Without an action it\n"
        "starts, or brings the running Pictavo forward.\n"
        "\n"
        "Actions (done by the running Pictavo; capture, record-area, record-screen and quick\n"
        "start it first when it is not running):\n");
    for (const CommandLineAction& action : actions()) {
        // The width of -15 pads the word on the right to 15 columns: "record-screen" has 13
        // letters and gets two spaces. A word of 15 letters or more would touch its summary.
        text += QStringLiteral("  %1%2\n").arg(action.word, -15).arg(action.summary);
    }
    text += QStringLiteral(
        "\n"
        "Options:\n"
        "  -h, --help     Show this help\n"
        "  -v, --version  Show the version\n"
        "\n"
        "Exit status: 0 done, 1 refused (the reason is printed) or failed, 2 wrong use.\n");
    return text;
}

CommandLine CommandLine::misuse(const QString& problem) {
    CommandLine line;
    line.request_ = Request::misuse;
    line.output_ = QStringLiteral("pictavo: %1\n\n").arg(problem) + helpText();
    return line;
}

CommandLine CommandLine::parse(const QStringList& arguments) {
    QCommandLineParser parser;
    const QCommandLineOption help({"h", "help"}, "Show this help");
    const QCommandLineOption version({"v", "version"}, "Show the version");
    parser.addOption(help);
    parser.addOption(version);
    parser.addPositionalArgument("action", "What the running Pictavo should do");
    // parse() reports an unknown option by returning false, where process() would print and exit
    // by itself; this keeps the message and the status in our hands.
    if (!parser.parse(arguments)) {
        return misuse(parser.errorText());
    }
    CommandLine line;
    // Help is looked at before version and before the words, so "pictavo --help -v nonsense" still
    // prints the help and ends with status 0.
    if (parser.isSet(help)) {
        line.request_ = Request::help;
        line.output_ = helpText();
        return line;
    }
    if (parser.isSet(version)) {
        line.request_ = Request::version;
        line.output_ = QStringLiteral("pictavo " PICTAVO_VERSION "\n");
        return line;
    }
    const QStringList words = parser.positionalArguments();
    if (words.size() > 1) {
        return misuse(QStringLiteral("one action at a time (got \"%1\")").arg(words.join(' ')));
    }
    if (words.isEmpty()) {
        return line;
    }
    // The match is exact and case-sensitive: "quick" is found, "Quick" ends as misuse.
    const auto found = std::find_if(
        actions().begin(), actions().end(),
        [&words](const CommandLineAction& action) { return action.word == words.front(); });
    if (found == actions().end()) {
        return misuse(QStringLiteral("unknown action \"%1\"").arg(words.front()));
    }
    line.action_ = *found;
    return line;
}

}  // namespace pictavo
