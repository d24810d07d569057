#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>
#include <vector>

namespace pictavo {

// A word of the command line that asks the running Pictavo to do something.
struct CommandLineAction {
    // As typed: "record-area".
    QString word;
    // The method the running program is sent on "pictavo/instance": "recordArea".
    std::string method;
    // Whether Pictavo starts for it when none runs; stopping or quitting nothing makes no sense.
    bool startsPictavo = false;
    // One line for the help text.
    QString summary;
};

// The program's arguments, read before anything needs a display: `pictavo` alone starts Pictavo
// (or brings the running one forward), `pictavo ACTION` hands an action to the running one, and
// --help and --version answer at once. Anything else is misuse, which exits with status 2 and
// the usage on stderr, as command-line tools do.
class CommandLine {
public:
    enum class Request { run, help, version, misuse };

    static constexpr int kMisuseStatus = 2;

    // `arguments` as the program got them, its own name first.
    static CommandLine parse(const QStringList& arguments);

    // Every action, in the order the help lists them.
    static const std::vector<CommandLineAction>& actions();
    // The text --help prints.
    static QString helpText();

    Request request() const { return request_; }
    // The action asked for; none when Pictavo should just start or come forward.
    const std::optional<CommandLineAction>& action() const { return action_; }
    // What the program prints and exits with for help, version and misuse; nothing for run.
    // Help and version go to stdout with status 0, misuse to stderr.
    const QString& output() const { return output_; }
    int exitStatus() const { return request_ == Request::misuse ? kMisuseStatus : 0; }

private:
    static CommandLine misuse(const QString& problem);

    Request request_ = Request::run;
    std::optional<CommandLineAction> action_;
    QString output_;
};

}  // namespace pictavo
